// The selection overlay on a real desktop: an xdotool drag gives exactly the
// dragged rectangle and the overlay is off the screen when the answer comes;
// Escape (while another application is in front) and a drag under 24 × 24 give
// nothing; the application in front keeps its focus throughout.
#include "recording/overlay/OtherApplication.h"

#include "platform/DisplayIdentity.h"
#include "capture/AreaSelectionOverlay.h"
#include "capture/AreaSelectionWindow.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QFuture>
#include <QScreen>
#include "capture/AreaSelectionPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AreaSelectionOnDesktopTestFile {

using namespace desktop;

namespace {

class AreaSelectionOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;
    OtherApplication other;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(other.bringToFront());
    }

    static QList<AreaSelectionWindow*> overlayWindows()
    {
        QList<AreaSelectionWindow*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<AreaSelectionWindow*>(widget))
                found.append(window);
        }
        return found;
    }

    // Starts a selection and waits until its overlay covers the screen.
    QFuture<std::optional<AreaSelectionResult>> start(QList<quint32>& shown)
    {
        auto future = selectArea(QStringLiteral("Drag to select capture area · Esc to cancel"));
        EXPECT_TRUE(waitUntil([&] {
            shown.clear();
            for (AreaSelectionWindow* window : overlayWindows()) {
                if (window->isVisible())
                    shown.append(quint32(window->winId()));
            }
            return !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [&](quint32 w) { return x11.isViewable(w); });
        }));
        return future;
    }

    void drag(const QPoint& from, const QPoint& to)
    {
        desktop::xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                          QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2),
                          QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
                          QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    void expectGone(const QList<quint32>& shown)
    {
        // Checked at once: the overlay must be off the screen by the time the answer comes.
        for (quint32 window : shown)
            EXPECT_FALSE(x11.isViewable(window));
    }
};

} // namespace

TEST_F(AreaSelectionOnDesktop, ADragGivesExactlyThatRectangleOnItsDisplay)
{
    QList<quint32> shown;
    auto future = start(shown);
    ASSERT_FALSE(shown.isEmpty());
    // The overlay covers the screen, trayer's panel included.
    QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen->devicePixelRatio();
    EXPECT_EQ(geometryOnRoot(shown.first()).size(), screen->geometry().size() * ratio);

    drag(QPoint(101, 203), QPoint(421, 357));
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    expectGone(shown);
    const std::optional<AreaSelectionResult> result = future.result();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->displayID, DisplayIdentity::displayID(screen));
    EXPECT_EQ(result->sourceRect, QRectF(101 / ratio, 203 / ratio, 320 / ratio, 154 / ratio));
    EXPECT_TRUE(other.inFront());

    // Dragged from the bottom right towards the top left: the same corners.
    shown.clear();
    future = start(shown);
    drag(QPoint(500, 400), QPoint(300, 250));
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    ASSERT_TRUE(future.result().has_value());
    EXPECT_EQ(future.result()->sourceRect, QRectF(300 / ratio, 250 / ratio, 200 / ratio, 150 / ratio));
}

TEST_F(AreaSelectionOnDesktop, EscapeAndASmallDragGiveNothing)
{
    using Future = QFuture<std::optional<AreaSelectionResult>>;
    struct Case {
        const char* name;
        std::function<void(const Future&)> act;
    };
    const Case cases[] = {
        {"Escape", [](const Future& future) { pressEscapeOnceGrabbed([&] { return future.isFinished(); }); }},
        {"20 x 20", [this](const Future&) { drag(QPoint(600, 600), QPoint(620, 620)); }},
        {"a click", [this](const Future&) { drag(QPoint(700, 650), QPoint(700, 650)); }},
        {"wide but 23 tall", [this](const Future&) { drag(QPoint(200, 700), QPoint(800, 723)); }},
    };
    for (const Case& c : cases) {
        QList<quint32> shown;
        auto future = start(shown);
        c.act(future);
        ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }, 5000)) << c.name;
        expectGone(shown);
        EXPECT_EQ(future.result(), std::nullopt) << c.name;
        EXPECT_TRUE(other.inFront()) << c.name;
    }
}

TEST_F(AreaSelectionOnDesktop, ASecondRequestWhileOneIsOpenGetsNothing)
{
    QList<quint32> shown;
    auto first = start(shown);
    auto second = selectArea(QString());
    ASSERT_TRUE(second.isFinished());
    EXPECT_EQ(second.result(), std::nullopt);
    EXPECT_FALSE(first.isFinished());
    ASSERT_TRUE(pressEscapeOnceGrabbed([&] { return first.isFinished(); }));
    // The next one opens again.
    auto third = start(shown);
    EXPECT_FALSE(third.isFinished());
    EXPECT_TRUE(pressEscapeOnceGrabbed([&] { return third.isFinished(); }));
}

} // namespace AreaSelectionOnDesktopTestFile
