// Screen text in real windows of other programs, read as the text capture
// reads it: the corpus stays within its error budget, and the real program's
// text capture over an xterm puts both lines on the clipboard.
#include "ScreenTextCorpus.h"
#include "TextFixture.h"

#include "platform/x11/X11HotKeyKeymap.h"
#include "recording/overlay/OtherApplication.h"
#include "imaging/TextRecognitionEngine.h"
#include "support/BrimoraProcess.h"
#include "services/hotkeys/HotKeyDesktop.h"

#include <QDir>
#include <QSet>
#include <QGuiApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ScreenTextDesktopTestFile {

namespace {

class ScreenTextOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under scripts/with-display";
        for (const char* program : {"xterm", "yad", "xdotool"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                << program << " is missing: run scripts/install-deps";
    }
};

QSet<quint32> visibleWindows(qint64 pid)
{
    const QStringList ids = desktop::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--pid"), QString::number(pid)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QSet<quint32> windows;
    for (const QString& id : ids)
        windows.insert(id.toUInt());
    return windows;
}

// True once another client can no longer grab Super+Shift+2: Brimora holds it.
bool textKeyHeld()
{
    return OtherXClient().keyHeldElsewhere('2', XCB_MOD_MASK_SHIFT, OtherXClient::MappedModifier::super);
}

} // namespace

TEST_F(ScreenTextOnDesktop, TheCorpusReadsWithinTheErrorBudgetOfEachLanguage)
{
    ScreenTextCorpus::Options options;
    options.textLabelProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-text-label");
    const ScreenTextCorpus::Corpus corpus = ScreenTextCorpus::capture(options);
    EXPECT_TRUE(corpus.problems.isEmpty()) << corpus.problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(corpus.samples.size(), 60u);

    // What the text capture loads: the installed data, else the system's.
    const QString dataPath = TextEngineSettings().dataPath;
    std::map<QString, std::pair<double, double>> totals;
    QStringList perImage;
    for (const ScreenTextCorpus::Sample& sample : corpus.samples) {
        bool failed = false;
        const QString read = ScreenTextCorpus::read(sample.image, dataPath, &failed);
        ASSERT_FALSE(failed) << sample.name.toStdString();
        const double rate = ScreenTextCorpus::characterErrorRate(read, sample.truth);
        totals[sample.language].first += rate * sample.truth.size();
        totals[sample.language].second += sample.truth.size();
        perImage.append(QStringLiteral("%1: %2 % read \"%3\"")
                            .arg(sample.name)
                            .arg(100 * rate, 0, 'f', 1)
                            .arg(QString(read).replace(QLatin1Char('\n'), QStringLiteral(" | "))));
    }
    const double vietnamese = totals[QStringLiteral("vie")].first / totals[QStringLiteral("vie")].second;
    const double english = totals[QStringLiteral("eng")].first / totals[QStringLiteral("eng")].second;
    const std::string details = QStringLiteral("data: %1\n").arg(dataPath.isEmpty() ? QStringLiteral("system") : dataPath)
                                    .toStdString()
        + perImage.join(QLatin1Char('\n')).toStdString();
    EXPECT_LE(vietnamese, 0.05) << details;
    EXPECT_LE(english, 0.01) << details;
}

TEST_F(ScreenTextOnDesktop, TheTextCaptureOfAnXtermPutsBothLinesOnTheClipboard)
{
    ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
    TempHome home;
    home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
    home.setSetting(QStringLiteral("brimora.startMinimizedToMenuBar"), QStringLiteral("true"));
    const QString vietnamese = QStringLiteral("Hóa đơn quý này đã quá hạn");
    const QString english = QStringLiteral("Quarterly invoice 4821 is overdue");
    QProcess xterm;
    xterm.start(QStringLiteral("xterm"),
                {QStringLiteral("-u8"), QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("-fs"),
                 QStringLiteral("16"), QStringLiteral("-bg"), QStringLiteral("white"), QStringLiteral("-fg"),
                 QStringLiteral("black"), QStringLiteral("-geometry"), QStringLiteral("40x3+100+100"),
                 QStringLiteral("-title"), QStringLiteral("invoice"), QStringLiteral("-e"), QStringLiteral("sh"),
                 QStringLiteral("-c"), QStringLiteral("printf '\\033[?25l%s\\n%s\\n' \"$0\" \"$1\"; exec sleep 600"),
                 vietnamese, english});
    quint32 window = 0;
    ASSERT_TRUE(desktop::activateFoundWindow({QStringLiteral("--name"), QStringLiteral("^invoice$")}, window));
    // The two lines fill the top two thirds of the window.
    const QRect client = desktop::geometryOnRoot(window);
    ASSERT_GT(client.width(), 300);
    const QRect area(client.topLeft() + QPoint(1, 1), QSize(client.width() - 2, client.height() * 2 / 3));

    BrimoraProcess app(home);
    app.start();
    ASSERT_TRUE(waitUntil(textKeyHeld, 20000)) << "Brimora did not take Super+Shift+2";
    const QSet<quint32> before = visibleWindows(app.pid());
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")});
    const auto overlayShown = [&] {
        const QSet<quint32> added = visibleWindows(app.pid()) - before;
        return std::any_of(added.begin(), added.end(),
                           [&](quint32 shown) { return desktop::geometryOnRoot(shown).contains(area); });
    };
    ASSERT_TRUE(waitUntil(overlayShown)) << "no selection overlay";
    const auto n = [](int v) { return QString::number(v); };
    const QPoint to = area.topLeft() + QPoint(area.width(), area.height());
    desktop::xdotool({QStringLiteral("mousemove"), n(area.x()), n(area.y()), QStringLiteral("mousedown"),
                      QStringLiteral("1"), QStringLiteral("mousemove"), n(area.center().x()), n(area.center().y()),
                      QStringLiteral("mousemove"), n(to.x()), n(to.y()), QStringLiteral("mouseup"), QStringLiteral("1")});

    // xclip falls back to Latin-1 STRING when the owner offers no UTF8_STRING at
    // that moment, as while the clipboard changes hands: the Vietnamese line then
    // reads as question marks. The wait is for the right text, read again.
    QString text;
    const auto readLines = [&] {
        text = desktop::run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                      QStringLiteral("-o")});
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    EXPECT_TRUE(waitUntil([&] {
        const QStringList read = readLines();
        return read.size() == 2 && editDistance(read[0].trimmed(), vietnamese) <= 1 && read[1].contains(QStringLiteral("4821"));
    }, 60000)) << "clipboard: " << text.toStdString();
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    EXPECT_LE(editDistance(lines[0].trimmed(), vietnamese), 1) << lines[0].toStdString();
    EXPECT_EQ(lines[1].trimmed(), english);
    xterm.kill();
    xterm.waitForFinished();
}

} // namespace ScreenTextDesktopTestFile
