// The window under the pointer, against real windows on the test desktop.
#include "menubar/FixtureProcess.h"
#include "recording/overlay/OtherApplication.h"
#include "tools/windows/OuterFrame.h"
#include "tools/windows/WindowHitTest.h"

#include <QWidget>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowHitTestDesktopTestFile {

namespace {

// Puts a managed fixture window at the outer frame's origin and size.
QRectF placed(const FixtureWindow& fixture, const QRect& frame)
{
    const quint32 id = fixture.window().toUInt();
    desktop::run(QStringLiteral("wmctrl"),
                 {QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(id), QStringLiteral("-e"),
                  QStringLiteral("0,%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())});
    waitUntil([&] { return std::abs(outerFrame(id).left() - frame.x()) <= 1; });
    return outerFrame(id);
}

} // namespace

TEST(WindowHitTestOnDesktop, OnlyOrdinaryWindowsOfOtherProgramsAreFound)
{
    FixtureWindow big{{QStringLiteral("--class"), QStringLiteral("HitTestBig")}};
    FixtureWindow small{{QStringLiteral("--class"), QStringLiteral("HitTestSmall"), QStringLiteral("--size"),
                         QStringLiteral("300x150")}};
    ASSERT_FALSE(big.window().isEmpty());
    ASSERT_FALSE(small.window().isEmpty());
    const QRectF bigFrame = placed(big, {500, 200, 520, 380});
    const QRectF smallFrame = outerFrame(small.window().toUInt());
    ASSERT_TRUE(waitUntil([&] { return windowUnderPointer(bigFrame.center()).has_value(); }))
        << "the ordinary window was never found";
    const auto hit = windowUnderPointer(bigFrame.center());
    EXPECT_EQ(hit->pid, big.pid());
    EXPECT_EQ(hit->window.window, big.window().toUInt());
    EXPECT_EQ(hit->frame, bigFrame);

    EXPECT_FALSE(windowUnderPointer(smallFrame.center())) << "smaller than 320 × 200";

    // An unmanaged popup of another program, as a menu is, over the big window.
    const QPoint popupAt = bigFrame.topLeft().toPoint() + QPoint(40, 60);
    FixtureWindow popup{{QStringLiteral("--class"), QStringLiteral("HitTestMenu"), QStringLiteral("--popup"),
                         QStringLiteral("%1,%2").arg(popupAt.x()).arg(popupAt.y()), QStringLiteral("--size"),
                         QStringLiteral("200x120")}};
    ASSERT_FALSE(popup.window().isEmpty());
    EXPECT_FALSE(windowUnderPointer(popupAt + QPoint(100, 60))) << "the menu, not the window below it";
    EXPECT_TRUE(windowUnderPointer(bigFrame.bottomRight() - QPointF(30, 30))) << "beside the menu";

    // A window of this program over the big window.
    QWidget own;
    own.setWindowTitle(QStringLiteral("Own window"));
    own.setGeometry(QRect(bigFrame.topLeft().toPoint() + QPoint(250, 150), QSize(200, 150)));
    own.show();
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return !desktop::xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Own window$")})
                    .trimmed()
                    .isEmpty();
    }));
    const QPoint ownCenter = desktop::geometryOnRoot(quint32(own.winId())).center();
    ASSERT_TRUE(bigFrame.contains(ownCenter)) << "openbox put the window elsewhere";
    EXPECT_FALSE(windowUnderPointer(ownCenter));
    EXPECT_FALSE(isEligiblePID(qint32(QCoreApplication::applicationPid())));
    EXPECT_FALSE(isEligiblePID(0));
    EXPECT_TRUE(isEligiblePID(big.pid()));
}

} // namespace WindowHitTestDesktopTestFile
