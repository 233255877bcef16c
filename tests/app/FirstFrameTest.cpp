#include "navigation/FirstFrame.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QWindow>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FirstFrameTestFile {

TEST(FirstFrame, AWindowThatIsNeverDrawnHoldsTheWorkOnlyUntilTheWait)
{
    QWindow neverShown;
    neverShown.create();
    EXPECT_FALSE(windowsAwaitingFirstFrame().contains(&neverShown));

    bool ran = false;
    runAfterFirstFrame({}, nullptr, [&] { ran = true; }, 50);
    EXPECT_TRUE(ran) << "with no window the work runs at once";

    ran = false;
    QElapsedTimer clock;
    clock.start();
    QObject context;
    runAfterFirstFrame({&neverShown}, &context, [&] { ran = true; }, 200);
    EXPECT_FALSE(ran);
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    EXPECT_GE(clock.elapsed(), 200);

    // Gone with its context: nothing runs.
    ran = false;
    {
        QObject shortLived;
        runAfterFirstFrame({&neverShown}, &shortLived, [&] { ran = true; }, 50);
    }
    EXPECT_TRUE(holdsFor(300, [&] { return !ran; }));
}

} // namespace FirstFrameTestFile
