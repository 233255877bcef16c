#include "screenshot/analysis/SensitiveText.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace SensitiveTextTestFile {

namespace {

using Kind = SensitiveFinding::Kind;

struct Found {
    Kind kind;
    QString text;
    friend bool operator==(const Found&, const Found&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Found& f)
    {
        return out << toString(f.kind).toStdString() << ":" << f.text.toStdString();
    }
};

std::vector<Found> scan(const QString& text)
{
    std::vector<Found> found;
    for (const SensitiveFinding& finding : detectSensitiveText(text, QRectF(0, 0, 1, 0.1)))
        found.push_back({finding.kind, finding.preview});
    return found;
}

QString q(const char* text) { return QString::fromUtf8(text); }

} // namespace

TEST(SensitiveText, KindsOfOneLine)
{
    const struct {
        const char* line;
        std::vector<Found> expected;
    } cases[] = {
        {"mail alice@example.com now", {{Kind::email, q("alice@example.com")}}},
        {"gọi 0912 345 678 nhé", {{Kind::phone, q("0912 345 678")}}},
        {"+84912345678", {{Kind::phone, q("+84912345678")}}},
        {"+84 912.345.678", {}},
        {"call (555) 123-4567", {{Kind::phone, q("(555) 123-4567")}}},
        {"pay 4111 1111 1111 1111", {{Kind::card, q("4111 1111 1111 1111")}}},
        {"pay 4111-1111-1111-1111.", {{Kind::card, q("4111-1111-1111-1111")}}},
        {"pay 4111 1111 1111 1112", {}},
        {"ip 192.168.1.10", {{Kind::ip, q("192.168.1.10")}}},
        {"ip 192.168.01.10", {}},
        {"ip 256.1.1.1", {}},
        {"ip 1.2.3.4.5", {}},
        {"ip 0.0.0.0", {{Kind::ip, q("0.0.0.0")}}},
        {"key sk-proj-abcdefghijklmnop1234", {{Kind::apiKey, q("sk-proj-abcdefghijklmnop1234")}}},
        {"AIzaSyA1234567890abcdefghijkl", {{Kind::apiKey, q("AIzaSyA1234567890abcdefghijkl")}}},
        {"token ghp_abcdefghijklmnopqrstuvwxyz0123", {{Kind::apiKey, q("ghp_abcdefghijklmnopqrstuvwxyz0123")}}},
        {"x_ghp_abcdefghijklmnopqrstuvwxyz0123", {}},
        {"sk-short", {}},
        {"see https://example.org/a?b=1) later", {{Kind::url, q("https://example.org/a?b=1")}}},
        // A web link holding an address: the earlier start wins.
        {"http://10.0.0.1/admin", {{Kind::url, q("http://10.0.0.1/admin")}}},
        // A phone number inside a card number is not reported again.
        {"4111111111111111", {{Kind::card, q("4111111111111111")}}},
        // Other scripts' digits count as digits.
        {"٤١١١١١١١١١١١١١١١", {{Kind::card, q("٤١١١١١١١١١١١١١١١")}}},
        {"ip ١٩٢.١٦٨.١.١٠", {}},
        {"a@b.co and 10.1.2.3", {{Kind::email, q("a@b.co")}, {Kind::ip, q("10.1.2.3")}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scan(q(c.line)), c.expected) << c.line;
}

TEST(SensitiveText, AtEqualStartsTheLongerMatchWins)
{
    // The 3-3-4 phone row matches "555 123 4567"; the card row, though later in
    // the table, the longer run from the same start.
    EXPECT_EQ(scan(q("555 123 4567 896")), (std::vector<Found>{{Kind::card, q("555 123 4567 896")}}));
    EXPECT_EQ(scan(q("555 123 4567 897")), (std::vector<Found>{{Kind::phone, q("555 123 4567")}})) << "no Luhn";
    // The address inside the link starts later than the link.
    EXPECT_EQ(scan(q("https://a.b@c.de")), (std::vector<Found>{{Kind::url, q("https://a.b@c.de")}}));
}

TEST(SensitiveText, BoxesComeFromTheRecognizerOrAreEstimatedFromThePosition)
{
    const QString text = QStringLiteral("mail alice@example.com");
    const QRectF line(0.1, 0.2, 0.5, 0.05);
    const QRectF given(0.2, 0.2, 0.3, 0.05);

    const auto withBox = detectSensitiveText(text, line, [&](qsizetype start, qsizetype length) -> std::optional<QRectF> {
        EXPECT_EQ(start, 5);
        EXPECT_EQ(length, 17);
        return given;
    });
    ASSERT_EQ(withBox.size(), 1u);
    EXPECT_EQ(withBox[0].normRect, given);

    // A box of 0.002 or less on a side is unusable: estimate from characters 5…22 of 22.
    for (const std::optional<QRectF> unusable : {std::optional<QRectF>(), std::optional(QRectF(0.2, 0.2, 0.3, 0.002))}) {
        const auto estimated = detectSensitiveText(text, line, [&](qsizetype, qsizetype) { return unusable; });
        ASSERT_EQ(estimated.size(), 1u);
        EXPECT_DOUBLE_EQ(estimated[0].normRect.x(), 0.1 + 5.0 / 22 * 0.5);
        EXPECT_DOUBLE_EQ(estimated[0].normRect.width(), 17.0 / 22 * 0.5);
        EXPECT_EQ(estimated[0].normRect.y(), 0.2);
        EXPECT_EQ(estimated[0].normRect.height(), 0.05);
        EXPECT_EQ(estimated[0].preview, QStringLiteral("alice@example.com"));
    }

    // A short match gets at least 2 % of the line, and never runs past its end.
    const QString spaces(400, QLatin1Char(' '));
    const auto first = detectSensitiveText(QStringLiteral("1.2.3.4") + spaces, line);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_DOUBLE_EQ(first[0].normRect.width(), 0.02 * 0.5) << "7 / 407 of the line is less than 2 %";
    const QRectF wide(0, 0.2, 1, 0.05);
    const auto last = detectSensitiveText(spaces + QStringLiteral("1.2.3.4"), wide);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_DOUBLE_EQ(last[0].normRect.right(), wide.right()) << "2 % would run past the end";
}

TEST(SensitiveText, Luhn)
{
    EXPECT_TRUE(isLuhnValid(QStringLiteral("4111 1111 1111 1111")));
    EXPECT_TRUE(isLuhnValid(QStringLiteral("378282246310005"))) << "15 digits";
    EXPECT_TRUE(isLuhnValid(QStringLiteral("4222222222222"))) << "13 digits";
    EXPECT_FALSE(isLuhnValid(QStringLiteral("4111 1111 1111 1112")));
    EXPECT_FALSE(isLuhnValid(QStringLiteral("0000 0000 0000"))) << "12 digits";
    EXPECT_FALSE(isLuhnValid(QStringLiteral("00000000000000000000"))) << "20 digits";
    EXPECT_TRUE(isLuhnValid(QStringLiteral("0000000000000000000"))) << "19 zeros";
}

} // namespace SensitiveTextTestFile
