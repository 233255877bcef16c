// The settings window on a private X server: the window manager is asked for
// sizes beyond the window's limits, the tab background is read back from the
// server's pixels in light and dark, and a picture of every tab is saved for a
// person to look at (<build dir>/review/settings/).
#include "shell/settings/GeneralSettingsFixture.h"

#include "shell/settings/SettingsWindow.h"
#include "support/BrimoraProcess.h"
#include "support/X11Probe.h"
#include "tools/windows/OuterFrame.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace SettingsWindowOnDesktopTestFile {

namespace {

class SettingsWindowOnDesktop : public GeneralSettingsFixture {
protected:
    X11Probe x11;
    std::unique_ptr<SettingsWindow> window;

    void SetUp() override
    {
        GeneralSettingsFixture::SetUp();
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        GeneralSettingsServices services{*lifecycle, theme, l10n, *engine,
                                         [](QWidget*) { return std::optional<QString>(); },
                                         QuickActionInstaller(home.path()), *networkMonitor};
        window = std::make_unique<SettingsWindow>(std::move(services));
        window->show();
        ASSERT_TRUE(waitUntil([&] { return x11.isViewable(id()); }));
    }
    void TearDown() override
    {
        window.reset();
        GeneralSettingsFixture::TearDown();
    }

    quint32 id() const { return quint32(window->winId()); }

    int xdotool(const QStringList& arguments) const
    {
        return BrimoraProcess::runProgram(home, QStringLiteral("xdotool"), arguments).exitCode;
    }

    // Asks the window manager for a size and waits for the server's answer to settle.
    QSize resizedTo(int width, int height)
    {
        const QSize before = x11.size(id());
        EXPECT_EQ(xdotool({"windowsize", QString::number(id()), QString::number(width), QString::number(height)}), 0);
        waitUntil([&] { return x11.size(id()) != before; }, 3000);
        QSize last = x11.size(id());
        // Settled once two reads 100 ms apart agree.
        waitUntil([&] {
            QCoreApplication::processEvents();
            const QSize now = x11.size(id());
            const bool same = now == last;
            last = now;
            return same && holdsFor(100, [&] { return x11.size(id()) == now; });
        });
        return last;
    }

    // What the X server shows of the window now.
    QImage onScreen()
    {
        return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    }

    static QString reviewFolder()
    {
        const QString folder =
            QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/settings")).absolutePath();
        QDir().mkpath(folder);
        return folder;
    }
};

bool near(const QColor& seen, int r, int g, int b)
{
    return std::abs(seen.red() - r) <= 2 && std::abs(seen.green() - g) <= 2 && std::abs(seen.blue() - b) <= 2;
}

} // namespace

TEST_F(SettingsWindowOnDesktop, TheWindowManagerKeepsTheSizeLimits)
{
    EXPECT_EQ(x11.size(id()), QSize(840, 610)) << "opens at the ideal size";
    EXPECT_EQ(resizedTo(300, 200), QSize(780, 540));
    EXPECT_EQ(resizedTo(3000, 2000), QSize(960, 740));
    EXPECT_EQ(resizedTo(900, 700), QSize(900, 700)) << "free between the limits";
}

TEST_F(SettingsWindowOnDesktop, OpensInTheMiddleOfTheScreen)
{
    // Once shown, the window knows the frame the window manager put round it and centres that.
    ASSERT_TRUE(waitUntil([&] { return window->frameGeometry().height() > window->height(); }))
        << "the window manager never framed the window";
    window->hide();
    ASSERT_TRUE(waitUntil([&] { return !x11.isViewable(id()); }));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window->placeCentred(area);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return x11.isViewable(id()); }));
    // The server's frame, not Qt's idea of it.
    QPointF off;
    EXPECT_TRUE(waitUntil([&] {
        off = outerFrame(id()).center() - QRectF(area).center();
        return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
    })) << "frame centre off by " << off.x() << "," << off.y() << " in " << area.width() << "x" << area.height();
}

TEST_F(SettingsWindowOnDesktop, TabBackgroundInLightAndDarkWithPicturesOfEveryTab)
{
    struct Look {
        AppAppearance appearance;
        int r, g, b;
    };
    const QStringList tabNames{QStringLiteral("general"), QStringLiteral("shortcut"), QStringLiteral("permissions"),
                               QStringLiteral("about")};
    for (const Look& look : {Look{AppAppearance::light, 242, 242, 245}, Look{AppAppearance::dark, 37, 37, 39}}) {
        theme.setAppearance(look.appearance);
        window->tabs()->setCurrentIndex(0);
        // The General tab's left padding, halfway down: nothing but the background.
        QWidget* page = window->tabs()->currentWidget();
        const QPoint probe = page->mapTo(window.get(), QPoint(6, page->height() / 2));
        QColor seen;
        EXPECT_TRUE(waitUntil([&] {
            seen = onScreen().pixelColor(probe);
            return near(seen, look.r, look.g, look.b);
        }, 5000)) << toString(look.appearance).toStdString() << " background " << seen.name().toStdString();

        for (int i = 0; i < window->tabs()->count(); ++i) {
            window->tabs()->setCurrentIndex(i);
            waitUntil([&] { return window->tabs()->currentWidget()->isVisible(); });
            holdsFor(200, [] { return true; }); // let the new tab paint
            const QString file = QStringLiteral("%1/%2-%3.png").arg(reviewFolder(), tabNames[i], toString(look.appearance));
            EXPECT_TRUE(onScreen().save(file)) << file.toStdString();
        }
    }
}

} // namespace SettingsWindowOnDesktopTestFile
