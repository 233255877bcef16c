// The recording overlays on a real desktop at scale 1 (Xvfb + openbox, no
// compositor): the area selection's prompt and size label, the countdown's
// steps and its Escape from another client, the border that lets clicks
// through, and the HUD that never takes the focus. Renders go to
// <build dir>/review/recording/ for a person to look at.
#include "recording/overlay/OtherApplication.h"

#include "platform/DisplayIdentity.h"
#include "capture/AreaSelectionOverlay.h"
#include "capture/AreaSelectionPrinters.h"
#include "capture/AreaSelectionWindow.h"
#include "capture/CountdownBubble.h"
#include "capture/CountdownOverlay.h"
#include "recording/overlay/RecordingAreaBorderController.h"
#include "recording/overlay/RecordingHUDController.h"
#include "recording/overlay/RecordingHUDView.h"
#include "services/localization/LocalizationCenter.h"
#include "platform/SettingsStore.h"
#include "services/theme/ThemeManager.h"
#include "support/X11Probe.h"
#include "ui/controls/DashedAreaBorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFuture>
#include <QScopeGuard>
#include <QScreen>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <cstdlib>

#include <memory>
#include <optional>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingOverlaysOnDesktopTestFile {

using namespace desktop;

namespace {

QString reviewFolder()
{
    const QString folder
        = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/recording")).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

template <typename T>
T* shownTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* found = qobject_cast<T*>(widget);
        if (found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Whether a click on the window's dashes reaches what lies below: the frame the
// window manager wrapped it in (if any) takes no input.
bool frameLetsInputThrough(quint32 window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const auto closing = qScopeGuard([c] { xcb_disconnect(c); });
    if (xcb_connection_has_error(c))
        return false;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
    if (!tree)
        return false;
    if (tree->parent == tree->root)
        return true;
    std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> input(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, tree->parent, XCB_SHAPE_SK_INPUT), nullptr),
        &std::free);
    return input && input->rectangles_len == 0;
}

QString property(quint32 window, const char* name)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(window), QString::fromLatin1(name)});
}

class RecordingOverlaysOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0) << "this suite runs at scale 1";
    }
    void TearDown() override { LocalizationCenter::shared().setLanguage(AppLanguage::english); }

    // Starts a selection with no prompt of its own and waits for its overlay.
    static QFuture<std::optional<AreaSelectionResult>> startSelection(AreaSelectionWindow*& window)
    {
        auto future = selectArea(QString());
        EXPECT_TRUE(waitUntil([&] {
            window = shownTopLevel<AreaSelectionWindow>();
            return window && X11Probe().isViewable(quint32(window->winId()));
        }));
        return future;
    }
};

} // namespace

TEST_F(RecordingOverlaysOnDesktop, AreaSelectionShowsTheRecordingPromptAndTheSizeWhileDragging)
{
    // The prompt, looked up in either language.
    const struct {
        AppLanguage language;
        const char* stored;
        const char* prompt;
    } languages[] = {
        {AppLanguage::vietnamese, "vietnamese", "Kéo để chọn vùng ghi hình · Esc để hủy"},
        {AppLanguage::english, "english", "Drag to select recording area · Esc to cancel"},
    };
    AreaSelectionWindow* window = nullptr;
    for (const auto& language : languages) {
        LocalizationCenter::shared().setLanguage(language.language);
        EXPECT_EQ(SettingsStore::shared().stringValue(QStringLiteral("brimora.language")),
                  QString::fromLatin1(language.stored));
        auto future = startSelection(window);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->promptText(), QString::fromUtf8(language.prompt));
        EXPECT_EQ(window->labelText(), QString());
        if (language.language == AppLanguage::english) {
            EXPECT_TRUE(window->grab().save(reviewFolder() + QStringLiteral("/area-prompt.png")));
        }
        ASSERT_TRUE(pressEscapeOnceGrabbed([&] { return future.isFinished(); }));
        EXPECT_EQ(future.result(), std::nullopt);
    }

    // While the button is held at (740, 460) the label reads the dragged size.
    auto future = startSelection(window);
    desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100"),
                      QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                      QStringLiteral("420"), QStringLiteral("280"), QStringLiteral("mousemove"), QStringLiteral("740"),
                      QStringLiteral("460")});
    EXPECT_TRUE(waitUntil([&] { return window->labelText() == QStringLiteral("640 × 360 · Esc to cancel"); }, 3000))
        << window->labelText().toStdString();
    EXPECT_TRUE(window->grab().save(reviewFolder() + QStringLiteral("/area-selection.png")));
    desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    ASSERT_TRUE(future.result().has_value());
    EXPECT_EQ(future.result()->sourceRect, QRectF(100, 100, 640, 360));

    // Dragged up and to the left: the corners come out in order, on the primary display.
    future = startSelection(window);
    desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100"),
                      QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                      QStringLiteral("70"), QStringLiteral("200"), QStringLiteral("mousemove"), QStringLiteral("40"),
                      QStringLiteral("300"), QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    const AreaSelectionResult expected{DisplayIdentity::mainDisplayID(), QRectF(40, 100, 60, 200)};
    EXPECT_EQ(future.result(), std::optional(expected));
}

// Pixels of the overlay on the screen that differ from a full paint of it by more than a shade.
int stalePixels(AreaSelectionWindow& window)
{
    const QImage full = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = window.screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (full.size() != shown.size())
        return -1;
    int stale = 0;
    for (int y = 0; y < full.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(full.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < full.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) > 2 || std::abs(qGreen(a[x]) - qGreen(b[x])) > 2
                || std::abs(qBlue(a[x]) - qBlue(b[x])) > 2)
                ++stale;
        }
    }
    return stale;
}

TEST_F(RecordingOverlaysOnDesktop, ADragThatGrowsAndShrinksLeavesNothingBehindOnTheScreen)
{
    // The overlay repaints only what a move changes; the screen must still show
    // what a whole paint shows: no old outline, label, prompt or undimmed strip.
    AreaSelectionWindow* window = nullptr;
    auto future = startSelection(window);
    ASSERT_NE(window, nullptr);
    desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100"),
                      QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                      QStringLiteral("900"), QStringLiteral("700"), QStringLiteral("mousemove"), QStringLiteral("740"),
                      QStringLiteral("460")});
    ASSERT_TRUE(waitUntil([&] { return window->labelText() == QStringLiteral("640 × 360 · Esc to cancel"); }, 3000));
    int stale = -1;
    EXPECT_TRUE(waitUntil([&] { return (stale = stalePixels(*window)) == 0; }, 3000)) << stale << " stale pixels";
    // Shrunk past the anchor to the other side, the label now below the top edge's limit.
    desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("60"), QStringLiteral("20")});
    ASSERT_TRUE(waitUntil([&] { return window->labelText() == QStringLiteral("40 × 80 · Esc to cancel"); }, 3000));
    EXPECT_TRUE(waitUntil([&] { return (stale = stalePixels(*window)) == 0; }, 3000)) << stale << " stale pixels";
    desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
}

TEST_F(RecordingOverlaysOnDesktop, CountdownStepsEverySecondAndRunsOut)
{
    // Nothing to count: true at once, nothing mapped.
    QFuture<bool> none = CountdownOverlay::run(0);
    ASSERT_TRUE(none.isFinished());
    EXPECT_TRUE(none.result());
    EXPECT_EQ(shownTopLevel<CountdownBubble>(), nullptr);

    QElapsedTimer clock;
    clock.start();
    QFuture<bool> future = CountdownOverlay::run(3);
    QList<int> seen;
    std::optional<quint32> window;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (CountdownBubble* bubble = shownTopLevel<CountdownBubble>()) {
                window = quint32(bubble->winId());
                if (seen.isEmpty() || seen.last() != bubble->shownSeconds())
                    seen.append(bubble->shownSeconds());
                if (seen.size() == 1 && x11.isViewable(*window)) {
                    QImage render(bubble->size(), QImage::Format_ARGB32_Premultiplied);
                    render.fill(Qt::transparent);
                    bubble->render(&render, QPoint(), QRegion(), QWidget::DrawChildren);
                    render.save(reviewFolder() + QStringLiteral("/countdown-bubble.png"));
                }
            }
            return future.isFinished();
        },
        6000));
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(future.result());
    EXPECT_EQ(seen, QList<int>({3, 2, 1}));
    // Three one-second steps: never sooner (a loaded machine can only make it later).
    EXPECT_GE(took, 2900);
    ASSERT_TRUE(window.has_value());
    EXPECT_FALSE(x11.isViewable(*window));
}

TEST_F(RecordingOverlaysOnDesktop, EscapeInAnotherClientCancelsTheCountdownAndEveryKeyReachesIt)
{
    XevWitness xev(QStringLiteral("brimora-countdown-xev"), QStringLiteral("400x300+60+60"));
    ASSERT_TRUE(xev.bringToFront());
    QFuture<bool> future = CountdownOverlay::run(3);
    CountdownBubble* bubble = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        bubble = shownTopLevel<CountdownBubble>();
        return bubble && bubble->shownSeconds() == 2;
    }));
    const auto window = quint32(bubble->winId());
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("a")});
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    // "At once": the count never reaches its next step.
    int lowest = 2;
    ASSERT_TRUE(waitUntil([&] {
        if (CountdownBubble* shown = shownTopLevel<CountdownBubble>())
            lowest = std::min(lowest, shown->shownSeconds());
        return future.isFinished();
    }, 3000));
    EXPECT_EQ(lowest, 2);
    EXPECT_FALSE(future.result());
    EXPECT_FALSE(x11.isViewable(window));
    EXPECT_TRUE(waitUntil([&] { return xev.pressedKeys() == QStringList({QStringLiteral("a"), QStringLiteral("Escape")}); }, 3000))
        << xev.pressedKeys().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(xev.inFront());
}

TEST_F(RecordingOverlaysOnDesktop, BorderSitsJustOutsideTheAreaAndLetsClicksThrough)
{
    XevWitness page(QStringLiteral("brimora-under-border"), QStringLiteral("600x500+20+20"));
    ASSERT_TRUE(page.bringToFront());
    RecordingAreaBorderController border;
    border.hide(); // nothing shown yet: harmless
    border.show(DisplayIdentity::mainDisplayID(), QRectF(100, 50, 400, 300));
    border.show(DisplayIdentity::mainDisplayID(), QRectF(100, 50, 400, 300));
    ASSERT_NE(border.panel(), nullptr);
    const auto panel = quint32(border.panel()->winId());
    ASSERT_TRUE(waitUntil([&] { return x11.isViewable(panel); }));
    EXPECT_TRUE(waitUntil([&] { return geometryOnRoot(panel) == QRect(97, 47, 406, 306); }))
        << geometryOnRoot(panel).x() << "," << geometryOnRoot(panel).y() << " " << geometryOnRoot(panel).width()
        << "x" << geometryOnRoot(panel).height();
    EXPECT_EQ(shownTopLevel<DashedAreaBorder>(), border.panel()) << "one border after two shows";
    EXPECT_TRUE(property(panel, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(property(panel, "_NET_WM_DESKTOP").contains(QStringLiteral("4294967295")));

    // A click in the middle of a dash on the left edge reaches the window below.
    const QRegion dashes = DashedAreaBorder::dashRegion(border.panel()->size(), 3, 4);
    std::optional<QPoint> onDash;
    for (int y = 20; y < border.panel()->height() - 20 && !onDash; ++y) {
        if (dashes.intersected(QRect(0, y - 2, 3, 5)) == QRegion(0, y - 2, 3, 5))
            onDash = QPoint(97 + 1, 47 + y);
    }
    ASSERT_TRUE(onDash.has_value());
    EXPECT_TRUE(waitUntil([&] { return QPoint(geometryOnRoot(panel).topLeft()) == QPoint(97, 47); }));
    // A slow window manager frames the border late, and its frame takes clicks until emptied.
    EXPECT_TRUE(waitUntil([&] { return frameLetsInputThrough(panel); }));
    // Events served for a moment, as the application always does, while the page keeps the focus.
    EXPECT_TRUE(holdsFor(300, [&] { return page.inFront(); }));
    const int clicks = page.presses(1);
    movePointer(*onDash);
    desktop::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return page.presses(1) == clicks + 1; }))
        << hex(panel).toStdString() << " page " << hex(page.window()).toStdString() << " " << onDash->x() << ","
        << onDash->y() << " page " << geometryOnRoot(page.window()).x() << "," << geometryOnRoot(page.window()).y()
        << " under pointer " << desktop::xdotool({QStringLiteral("getmouselocation")}).toStdString();
    EXPECT_TRUE(page.inFront());

    border.hide();
    EXPECT_EQ(border.panel(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return !x11.isViewable(panel); }));
}

TEST_F(RecordingOverlaysOnDesktop, TheBordersFrameStaysClearWhenTheManagerReshapesIt)
{
    RecordingAreaBorderController border;
    border.show(DisplayIdentity::mainDisplayID(), QRectF(100, 50, 400, 300));
    ASSERT_NE(border.panel(), nullptr);
    const auto panel = quint32(border.panel()->winId());
    ASSERT_TRUE(waitUntil([&] { return x11.isViewable(panel); }));
    ASSERT_TRUE(waitUntil([&] { return frameLetsInputThrough(panel); }));
    // The manager reshapes its frame whenever the window's size changes.
    border.panel()->resize(300, 200);
    ASSERT_TRUE(waitUntil([&] { return geometryOnRoot(panel).size() == QSize(300, 200); }));
    EXPECT_TRUE(holdsFor(300, [&] { return frameLetsInputThrough(panel); }));
    border.hide();
}

TEST_F(RecordingOverlaysOnDesktop, HudShowsTheTimeAndItsStopWorksWithoutTakingTheFocus)
{
    OtherApplication other;
    ASSERT_TRUE(other.bringToFront());
    RecordingHUDController hud;
    hud.hide(); // nothing shown yet: harmless
    int stops = 0, toggles = 0;
    hud.show([&] { ++toggles; }, [&] { ++stops; });
    ASSERT_NE(hud.panel(), nullptr);
    const auto panel = quint32(hud.panel()->winId());
    ASSERT_TRUE(waitUntil([&] { return x11.isViewable(panel); }));
    const QRect area = workArea();
    QRect frame;
    EXPECT_TRUE(waitUntil([&] {
        frame = geometryOnRoot(panel);
        return frame.size() == QSize(320, 48) && std::abs(frame.center().x() - area.center().x()) <= 2
            && std::abs(frame.top() - (area.top() + 16)) <= 2;
    })) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_TRUE(property(panel, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(property(panel, "_NET_WM_DESKTOP").contains(QStringLiteral("4294967295")));

    EXPECT_EQ(hud.panel()->shownStatus(), QStringLiteral("REC 00:00"));
    hud.setElapsedSeconds(3725);
    EXPECT_EQ(hud.panel()->shownStatus(), QStringLiteral("REC 62:05"));
    hud.setPaused(true);
    EXPECT_EQ(hud.panel()->shownStatus(), QStringLiteral("PAUSED 62:05"));
    EXPECT_TRUE(hud.panel()->grab().save(reviewFolder() + QStringLiteral("/hud-paused.png")));
    LocalizationCenter::shared().setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(hud.panel()->shownStatus(), QStringLiteral("TẠM DỪNG 62:05"));
    EXPECT_EQ(hud.panel()->stopButton()->text(), QStringLiteral("Dừng"));
    LocalizationCenter::shared().setLanguage(AppLanguage::english);

    // Pause and Stop work while the other application keeps the keyboard.
    for (QAbstractButton* button : {hud.panel()->pauseButton(), hud.panel()->stopButton()}) {
        movePointer(button->mapToGlobal(button->rect().center()));
        desktop::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }
    EXPECT_TRUE(waitUntil([&] { return toggles == 1 && stops == 1; }, 3000)) << toggles << " " << stops;
    EXPECT_TRUE(other.inFront());

    // A new show starts again from zero, not paused.
    hud.show({}, {});
    EXPECT_EQ(hud.panel()->shownStatus(), QStringLiteral("REC 00:00"));
    hud.hide();
    EXPECT_EQ(hud.panel(), nullptr);
}

} // namespace RecordingOverlaysOnDesktopTestFile
