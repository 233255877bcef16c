// The rate calculator's rules with the numbers they are stated with.
#include "tools/network/NetworkRateCalculator.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace NetworkRateCalculatorTestFile {

namespace {

NetworkInterfaceSnapshot counters(uint64_t rx, uint64_t tx, const char* name = "eth0")
{
    NetworkInterfaceSnapshot snapshot;
    snapshot.name = QString::fromLatin1(name);
    snapshot.rxBytes = rx;
    snapshot.txBytes = tx;
    return snapshot;
}

} // namespace

TEST(NetworkRateCalculator, BaselinePassCountsNothingAndTheNextMeasures)
{
    NetworkRateCalculator calculator;
    EXPECT_EQ(calculator.update({counters(10'000, 500)}, 100.0), std::make_pair(0.0, 0.0));
    EXPECT_EQ(calculator.sessionRxBytes, 0u);
    EXPECT_TRUE(calculator.downloadHistory.isEmpty());

    EXPECT_EQ(calculator.update({counters(11'000, 500)}, 101.0), std::make_pair(0.0, 1000.0));
    EXPECT_EQ(calculator.sessionRxBytes, 1000u);
    EXPECT_EQ(calculator.downloadHistory, QList<double>{1000.0});
    EXPECT_EQ(calculator.uploadHistory, QList<double>{0.0});

    // Real elapsed time, not the one-second floor of the cap.
    EXPECT_EQ(calculator.update({counters(11'500, 1'000)}, 101.5), std::make_pair(1000.0, 1000.0));

    // A reset baseline: the next pass is a baseline again; totals and history stay.
    calculator.resetBaseline();
    EXPECT_EQ(calculator.update({counters(90'000, 90'000)}, 102.5), std::make_pair(0.0, 0.0));
    EXPECT_EQ(calculator.sessionRxBytes, 1500u);
    EXPECT_EQ(calculator.sessionTxBytes, 500u);
    EXPECT_EQ(calculator.uploadHistory.size(), 2);
}

TEST(NetworkRateCalculator, PassesTooCloseOrTooFarApartReportZeroButBecomeTheBaseline)
{
    const struct {
        double gap;
        double expected;
    } cases[] = {{0.1, 0}, {0.149, 0}, {0.15, 1000 / 0.15}, {15.0, 1000 / 15.0}, {15.01, 0}};
    for (const auto& c : cases) {
        NetworkRateCalculator calculator;
        calculator.update({counters(0, 0)}, 0);
        EXPECT_NEAR(calculator.update({counters(1000, 0)}, c.gap).second, c.expected, 1e-6) << c.gap;
        // Measured from the skipped pass, not from the one before it.
        EXPECT_NEAR(calculator.update({counters(3000, 0)}, c.gap + 1).second, 2000, 1e-6) << c.gap;
    }
}

TEST(NetworkRateCalculator, CounterDeltasByWidthResetsAndCap)
{
    const struct {
        int width;
        uint64_t previous;
        uint64_t current;
        double elapsed;
        uint64_t delta;
    } cases[] = {
        {32, 4'294'967'000, 500, 1, 796},      // a 32-bit counter wrapped
        {64, 4'294'967'000, 500, 1, 0},        // 64-bit counters only go back when reset
        {32, 5'000'000'000, 1'000, 1, 0},      // above 2^32: a reset at any width
        {64, 5'000'000'000, 1'000, 1, 0},
        {64, 0, 3'000'000'000, 1, 0},          // above the 2.5 GB/s cap over 1 s
        {64, 0, 3'000'000'000, 2, 3'000'000'000}, // within the cap over 2 s
        {64, 0, 2'500'000'000, 1, 2'500'000'000},
    };
    for (const auto& c : cases) {
        NetworkRateCalculator calculator(c.width);
        calculator.update({counters(c.previous, 7)}, 50);
        calculator.update({counters(c.current, 7)}, 50 + c.elapsed);
        EXPECT_EQ(calculator.sessionRxBytes, c.delta)
            << c.width << " bits, " << c.previous << " -> " << c.current << " over " << c.elapsed << " s";
        EXPECT_EQ(calculator.delta(c.previous, c.current, std::max(c.elapsed, 1.0) * 2.5e9), c.delta);
    }
}

TEST(NetworkRateCalculator, SumsOnlyInterfacesSeenInBothPassesAndKeepsTheLastSixty)
{
    NetworkRateCalculator calculator;
    calculator.update({counters(100, 100, "eth0")}, 0);
    // wlan0 has no previous reading: it contributes nothing this pass.
    calculator.update({counters(600, 300, "eth0"), counters(9'999, 9'999, "wlan0")}, 1);
    EXPECT_EQ(calculator.sessionRxBytes, 500u);
    EXPECT_EQ(calculator.sessionTxBytes, 200u);
    calculator.update({counters(700, 300, "eth0"), counters(10'099, 9'999, "wlan0")}, 2);
    EXPECT_EQ(calculator.sessionRxBytes, 700u);

    NetworkRateCalculator history;
    history.update({counters(0, 0)}, 0);
    for (int pass = 1; pass <= 75; ++pass)
        history.update({counters(uint64_t(pass) * (pass + 1) / 2, 0)}, pass);
    ASSERT_EQ(history.downloadHistory.size(), 60);
    ASSERT_EQ(history.uploadHistory.size(), 60);
    EXPECT_EQ(history.downloadHistory.first(), 16.0);
    EXPECT_EQ(history.downloadHistory.last(), 75.0);

    history.resetSession();
    EXPECT_TRUE(history.downloadHistory.isEmpty());
    EXPECT_EQ(history.sessionRxBytes, 0u);
}

} // namespace NetworkRateCalculatorTestFile
