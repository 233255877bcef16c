#include "framework/RegularExpression.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RegularExpressionTestFile {

TEST(RegularExpression, CompilesValidPatternsAndReportsInvalidOnes)
{
    const auto valid = makeRegularExpression(QStringLiteral("-clean(\\d+)?$"), QRegularExpression::CaseInsensitiveOption);
    ASSERT_TRUE(valid);
    EXPECT_TRUE(valid->match(QStringLiteral("photo-CLEAN12")).hasMatch());
    EXPECT_FALSE(valid->match(QStringLiteral("photo-cleaner")).hasMatch());

    const auto invalid = makeRegularExpression(QStringLiteral("(?:-clean"));
    ASSERT_FALSE(invalid);
    EXPECT_TRUE(invalid.error().contains(QStringLiteral("at offset 9"))) << invalid.error().toStdString();
}

} // namespace RegularExpressionTestFile
