#include "framework/jobs/ProgressThrottle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ProgressThrottleTestFile {

namespace {
// Reports at given times on a clock the test sets.
struct Report {
    double seconds;
    double fraction;
    bool passes;
};
} // namespace

TEST(ProgressThrottle, PassesTheFirstAHundredthForwardFiftyMillisecondsLaterAndOne)
{
    const Report reports[] = {
        {100.000, 0.0, true},    // the first report
        {100.001, 0.005, false}, // too small, too soon
        {100.002, 0.0099, false},
        {100.003, 0.01, true},   // a hundredth forward
        {100.004, 0.015, false},
        {100.054, 0.015, true},  // 50 ms after the last accepted one
        {100.055, 0.016, false},
        {100.056, 0.025, true},
        {100.057, 1.0, true},    // reaching 1 always passes
        {100.058, 1.0, false},   // and once is enough
        {200.000, 1.0, false},
    };
    double now = 0;
    ProgressThrottle throttle([&] { return now; });
    for (const Report& r : reports) {
        now = r.seconds;
        EXPECT_EQ(throttle.shouldEmit(r.fraction), r.passes) << r.seconds << " " << r.fraction;
    }
}

TEST(ProgressThrottle, ClampsDropsNonFiniteAndNeverGoesBack)
{
    double now = 0;
    ProgressThrottle throttle([&] { return now; });
    EXPECT_FALSE(throttle.shouldEmit(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(throttle.shouldEmit(std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(throttle.shouldEmit(-0.5)); // the first, as 0
    EXPECT_TRUE(throttle.shouldEmit(0.5));
    now = 1;
    EXPECT_FALSE(throttle.shouldEmit(0.3)); // a late report of an earlier point
    EXPECT_TRUE(throttle.shouldEmit(7));    // as 1
    EXPECT_FALSE(throttle.shouldEmit(1.0));
    EXPECT_EQ(ProgressThrottle::clamped(-1), 0);
    EXPECT_EQ(ProgressThrottle::clamped(1.5), 1);
    EXPECT_EQ(ProgressThrottle::clamped(0.25), 0.25);
}

TEST(ProgressThrottle, ThousandthsFasterThanFiftyMillisecondsPassInHundredths)
{
    double now = 0;
    ProgressThrottle throttle([&] { return now; });
    QList<double> passed;
    for (int i = 1; i <= 1000; ++i) {
        now += 0.0001;
        const double fraction = i / 1000.0;
        if (throttle.shouldEmit(fraction))
            passed.append(fraction);
    }
    // 0.001 first, then 0.011, 0.021 … 0.991 by hundredths, then 1 because it is 1.
    ASSERT_EQ(passed.size(), 101);
    for (int k = 0; k < 100; ++k)
        EXPECT_NEAR(passed[k], 0.001 + k / 100.0, 1e-12) << k;
    EXPECT_EQ(passed.last(), 1.0);
}

} // namespace ProgressThrottleTestFile
