/*
 * Pins the visible text of two formatters with tables of input and expected output: byte counts in
 * decimal units, and printf-like templates filled from typed arguments. Each failing row streams
 * its own input, so the report names the case. A further test calls the one shared byte formatter
 * from pool threads.
 */
#include "framework/ByteCountFormatter.h"
#include "services/localization/TextFormat.h"

#include <QtConcurrent>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FormattingTestFile {

TEST(ByteCountFormatter, WritesDecimalFileSizes)
{
    // Units step by 1000, and precision grows with them: none in KB, up to one decimal in MB, two
    // in GB, trailing zeros dropped. 999'999 would round to 1000 KB, so "1 MB" is expected.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 KB"},             {1, "1 byte"},          {532, "532 bytes"},      {999, "999 bytes"},
        {1000, "1 KB"},          {1499, "1 KB"},         {1500, "2 KB"},          {12'345, "12 KB"},
        {999'499, "999 KB"},     {999'999, "1 MB"},      {1'500'000, "1.5 MB"},   {2'000'000, "2 MB"},
        {25'000'000, "25 MB"},   {1'234'567'890, "1.23 GB"}, {1'000'000'000'000, "1 TB"}, {-2'500'000, "-2.5 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(sharedByteCountFormatter().string(bytes), QString::fromUtf8(text)) << bytes;
}

TEST(ByteCountFormatter, GivesTheSameTextFromManyThreads)
{
    const QList<qint64> values(2000, 1'234'567);
    const QStringList texts = QtConcurrent::blockingMapped(values, [](qint64 v) {
        return sharedByteCountFormatter().string(v);
    });
    EXPECT_EQ(texts.count(QStringLiteral("1.2 MB")), values.size());
}

TEST(TextFormat, FillsEachSpecifierOnce)
{
    struct Case {
        const char* format;
        QList<TextArg> args;
        const char* expected;
    };
    // Inserted text is not scanned again, so the %@ in the file name survives. A specifier with no
    // argument left stays as written.
    const Case cases[] = {
        {"Unsupported file: %@ — Drop images", {QStringLiteral("a %@ b.png")}, "Unsupported file: a %@ b.png — Drop images"},
        {"%d of %ld done, %.1f%%", {qint64(3), qint64(12), 99.44}, "3 of 12 done, 99.4%"},
        {"%2$@ before %1$@", {QStringLiteral("one"), QStringLiteral("two")}, "two before one"},
        {"missing %@ and %d", {QStringLiteral("x")}, "missing x and %d"},
        {"1440×900 at %d Hz", {qint64(60)}, "1440×900 at 60 Hz"},
        {"trailing %", {}, "trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected)) << c.format;
}

} // namespace FormattingTestFile
