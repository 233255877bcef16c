// The output actions on a real desktop: Save PNG… through the real save dialog
// confirmed with Return, Copy Image read back by another program, and Pin to
// Screen's panel above other windows.
#include "StudioOutputFixture.h"

#include "screenshot/capture/PinnedScreenshotPanel.h"
#include "support/ReviewPictures.h"
#include "support/X11Probe.h"
#include "ui/controls/StudioButton.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioOutputDesktopTestFile {

namespace {

// Runs a program to its end while this process serves its events (it may own
// the clipboard being read); its standard output, or nothing when it failed.
std::optional<QByteArray> serveWhileRunning(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // QProcess's own waitForFinished would block the event loop. A program that reads this
    // process's clipboard would then wait for an answer that cannot come, and both would stand
    // still until the time ran out.
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// Asks for the image/png form by name, so a clipboard without one makes xclip fail and gives no
// value instead of other data.
std::optional<QByteArray> clipboardPNG()
{
    return serveWhileRunning(QStringLiteral("xclip"),
                             {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                              QStringLiteral("image/png"), QStringLiteral("-o")});
}

// Bytes that are no PNG leave the image null and give a size of 0×0, which then fails the
// comparison with the expected size.
QSize pngSize(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes, "PNG");
    return image.size();
}

// Adds the check for a display and leaves the page to each test, because the switches for the real
// dialog, clipboard and timers are set before makeLoadedPage().
class StudioOutputOnDesktop : public StudioOutputFixture {
protected:
    X11Probe x11;
    void SetUp() override
    {
        StudioOutputFixture::SetUp();
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
    }
};

} // namespace

// Saves through the real dialog and then checks the result from outside: the file on disk, its
// size as another program reads it, and the entry in the history file.
TEST_F(StudioOutputOnDesktop, ReturnInTheSaveDialogWritesTheProposedFileIntoTheOutputFolder)
{
    realDialog = true;
    makeLoadedPage({1000, 640});
    page->show();
    ASSERT_TRUE(QDir().mkpath(outputFolder()));
    jobEngine->setOutputFolder(QUrl::fromLocalFile(outputFolder()));
    const QString finalLine = inspector().finalSizeLabel()->text();
    const QSize final = finalSize();
    // Ties the size shown to the user to the one the saved file is compared with below.
    ASSERT_EQ(finalLine, QStringLiteral("Final: %1 × %2 px").arg(final.width()).arg(final.height()));

    // The dialog runs its own loop; Return is typed once it has the keyboard.
    QTimer typist;
    // The timer goes on firing every 100 ms while the dialog closes; the flag keeps a second
    // Return from being typed.
    bool typed = false;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        // saveStyledImage() does not come back until the dialog is closed, but the dialog's own
        // loop still serves timers, so this runs while it is open. Until the dialog is the active
        // window, Return would go elsewhere.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (typed || !dialog || !dialog->isActiveWindow())
            return;
        typed = true;
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    });
    typist.start(100);
    ASSERT_TRUE(runs([&] { page->outputActions().saveStyledImage(false); }));
    // Shows that the dialog did appear and was confirmed by the key, not passed over.
    EXPECT_TRUE(typed);

    const QString saved = outputFolder() + QStringLiteral("/Brimora-Screenshot.png");
    ASSERT_TRUE(QFileInfo::exists(saved));
    const auto identified = serveWhileRunning(QStringLiteral("identify"), {QStringLiteral("-format"),
                                                                            QStringLiteral("%w %h"), saved});
    ASSERT_TRUE(identified);
    EXPECT_EQ(QString::fromLatin1(*identified), QStringLiteral("%1 %2").arg(final.width()).arg(final.height()));
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Saved Brimora-Screenshot.png"));

    // History is written apart from the save, so reading the file without this wait could miss the
    // entry.
    jobEngine->waitForHistoryWrites();
    QFile history(jobEngine->historyFilePath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const QString recorded = QString::fromUtf8(history.readAll());
    EXPECT_TRUE(recorded.contains(QStringLiteral("Save PNG — Brimora-Screenshot.png"))) << recorded.toStdString();
    EXPECT_TRUE(recorded.contains(QStringLiteral("images.screenshot")));
    EXPECT_TRUE(recorded.contains(QStringLiteral("%1×%2").arg(final.width()).arg(final.height())));
}

TEST_F(StudioOutputOnDesktop, WithoutAnOutputFolderTheSaveDialogStartsInPictures)
{
    // A fresh home with its Pictures folder, and a working folder elsewhere.
    const QByteArray savedHome = qgetenv("HOME");
    // Qt looks up the Pictures folder through the user's directory settings in the config folder,
    // so this variable has to move together with HOME; otherwise the real user's setting could
    // decide.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QString savedWorking = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    // Environment and working folder belong to the whole process. The guard also runs when an
    // assertion leaves the test early, so later tests do not inherit them.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        QDir::setCurrent(savedWorking);
    });
    const QString pictures = home.path() + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
    // A file dialog given no folder starts in the working folder. Keeping that apart from Pictures
    // makes the two outcomes differ.
    const QString working = home.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(working));
    ASSERT_TRUE(QDir::setCurrent(working));

    realDialog = true;
    makeLoadedPage({1000, 640});
    page->show();
    QString startedIn;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The recorded folder doubles as the sign that the dialog was dealt with, so later ticks
        // do nothing.
        if (!dialog || !startedIn.isEmpty())
            return;
        startedIn = dialog->directory().absolutePath();
        saveReviewPicture(*dialog, QStringLiteral("first-use"), QStringLiteral("screenshot-studio-save-dialog.png"));
        // Ends the dialog's loop and lets the save call below return. The folder has been read by
        // then.
        dialog->reject();
    });
    watcher.start(100);
    // The dialog runs its own loop; a cancelled save reports nothing.
    page->outputActions().saveStyledImage(false);
    EXPECT_EQ(startedIn, pictures);
    EXPECT_FALSE(QFileInfo::exists(pictures + QStringLiteral("/Brimora-Screenshot.png"))) << "cancelled";
}

TEST_F(StudioOutputOnDesktop, CopyImageReachesAnotherProgramAndTheButtonConfirmsBriefly)
{
    // Another program can read just the real clipboard, and the button's label goes back by a
    // timer, so both are switched on before the page is made.
    realClipboard = true;
    realTimers = true;
    makeLoadedPage({900, 600});
    page->show();
    const QSize final = finalSize();
    ASSERT_TRUE(runs([&] { page->outputActions().copyStyledImage(); }));
    // Checked before the clipboard is read: reading serves events, and the label could change back
    // in the meantime.
    EXPECT_EQ(inspector().copyButton()->text(), QStringLiteral("Copied!"));
    EXPECT_EQ(inspector().copyButton()->symbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(store->exportState().statusMessage(),
              QStringLiteral("Copied styled screenshot (%1×%2) to clipboard.").arg(final.width()).arg(final.height()));
    const auto png = clipboardPNG();
    ASSERT_TRUE(png);
    // The size is compared with the styled output, so a copy of the bare capture would not pass if
    // the style changes its size.
    EXPECT_EQ(pngSize(*png), final);
    EXPECT_TRUE(waitUntil([&] { return inspector().copyButton()->text() == QStringLiteral("Copy Image"); }, 3000));
    EXPECT_EQ(inspector().copyButton()->symbol(), QStringLiteral("doc.on.doc"));
}

TEST_F(StudioOutputOnDesktop, TheExportButtonsLeadWithTheirSymbols)
{
    makeLoadedPage({900, 600});
    page->resize(1200, 800);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    const ScreenshotStyleInspector& card = inspector();
    // Save and the hand-off to Remove Background carry none.
    const std::pair<StudioButton*, const char*> expected[] = {
        {card.copyAndCloseButton(), "doc.on.doc.fill"}, {card.copyButton(), "doc.on.doc"},
        {card.savePNGButton(), ""},                     {card.saveJPEGButton(), ""},
        {card.pinButton(), "pin.fill"},                 {card.removeBackgroundButton(), ""}};
    for (const auto& [button, symbol] : expected)
        EXPECT_EQ(button->symbol(), QLatin1String(symbol)) << button->text().toStdString();
    // The picture is taken once the symbols have been checked, on a page that is exposed and has a
    // fixed size.
    EXPECT_TRUE(saveReviewPicture(*page, QStringLiteral("screenshot"), QStringLiteral("studio-export-symbols.png")));
}

// Pins from a page that was never shown, then follows the new panel through the manager by its id
// and on to its X window.
TEST_F(StudioOutputOnDesktop, PinToScreenFloatsTheStyledOutputAboveOtherWindows)
{
    makeLoadedPage({700, 400});
    const QSize final = finalSize();
    ASSERT_TRUE(runs([&] { page->outputActions().pinStyledImage(); }));
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Pinned styled screenshot to screen."));
    ASSERT_EQ(pins->pinnedCount(), 1);
    PinnedScreenshotPanel* panel = pins->panel(pins->pinIDs().first());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->aspect(), final) << "the styled output, not the capture";
    const auto window = quint32(panel->winId());
    // The panel is mapped and its state property settled by the X server and the window manager
    // after the call has returned, so both are polled for.
    EXPECT_TRUE(waitUntil([&] {
        return x11.isViewable(window) && x11.netWmState(window).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    }));
}

} // namespace StudioOutputDesktopTestFile
