/*
 * Finds private data in one line of recognised text. Each pattern in the table is run over the
 * whole line, and its matches become candidates once card numbers and IP addresses have passed a
 * further check. The candidates are then sorted and accepted greedily, so an accepted range shuts
 * out later ones that overlap it. Each accepted match gets a rectangle, either from the caller's
 * lookup or estimated from its position in the text.
 */
#include "screenshot/analysis/SensitiveText.h"

#include <QRegularExpression>

#include <algorithm>

// The lookarounds keep most rows from matching inside a longer run of digits or letters. Two rows
// can still hit the same range: "0912345678" fits both phone rows with equal start and length, and
// the stable sort then keeps the upper row's match.
const std::array<SensitivePattern, 7> sensitivePatterns{{
    {SensitiveFinding::Kind::email,
     R"((?<![A-Za-z0-9._%+-])[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}(?![A-Za-z0-9]))"},
    // Mobile numbers with +84 or a leading 0.
    {SensitiveFinding::Kind::phone, R"((?<![0-9A-Za-z])(?:\+84|0)(?:3|5|7|8|9)(?:[\s.-]?\d){8}(?!\d))"},
    // 3-3-4 numbers with an optional country code.
    {SensitiveFinding::Kind::phone,
     R"((?<![0-9A-Za-z])(?:\+?\d{1,3}[\s.-]?)?(?:\(\d{3}\)|\d{3})[\s.-]?\d{3}[\s.-]?\d{4}(?!\d))"},
    {SensitiveFinding::Kind::card, R"((?<!\d)(?:\d[ -]?){12,18}\d(?!\d))"},
    {SensitiveFinding::Kind::ip, R"((?<![\d.])(?:\d{1,3}\.){3}\d{1,3}(?![\d.]))"},
    // The published shapes of a hosted AI service's secret keys, a cloud
    // platform's browser keys and a code host's access tokens.
    {SensitiveFinding::Kind::apiKey,
     R"((?<![A-Za-z0-9_])(?:sk-(?:proj-|svcacct-|admin-)?[A-Za-z0-9_-]{16,}|AIza[A-Za-z0-9_-]{20,}|gh[pousr]_[A-Za-z0-9]{20,})(?![A-Za-z0-9_-]))"},
    {SensitiveFinding::Kind::url, R"(https?://[^\s<>"')\]}]+)"},
}};

namespace {

// start and length count UTF-16 units of the scanned line, the unit that QString and the match
// offsets use.
struct Candidate {
    SensitiveFinding::Kind kind;
    qsizetype start;
    qsizetype length;
    QString text;
};

bool isPlausibleIPv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.front() == QLatin1Char('0')))
            return false;
        // Only ASCII digits read as a number; other scripts' digits match \d but are no address.
        if (!std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

// A range that begins or ends between the halves of a surrogate pair names no substring.
bool splitsCharacter(const QString& text, qsizetype start, qsizetype length)
{
    // A low surrogate at the position means its high half lies just before it. Position 0 and the
    // text's end are character borders, and the bounds test also keeps text[at] in range.
    const auto inside = [&](qsizetype at) { return at > 0 && at < text.size() && text[at].isLowSurrogate(); };
    return inside(start) || inside(start + length);
}

// Treats all characters as equally wide. For a line at left 0.1 and width 0.5 with 20 characters,
// a match of 5 from position 10 starts at 0.1 + 0.5 × 0.5 = 0.35 and is 0.25 × 0.5 = 0.125 wide.
QRectF estimatedRect(const QRectF& line, qsizetype textLength, qsizetype start, qsizetype length)
{
    // Keeps the divisions below defined for an empty text.
    const double total = double(std::max<qsizetype>(textLength, 1));
    const double from = start / total;
    const double share = std::max(length / total, 0.02);
    // The width is first cut to what is left of the line after the match's start; the 0.01 floor
    // comes last, so the result never has zero width.
    const double width = std::max(std::min(share * line.width(), (1 - from) * line.width()), 0.01);
    return QRectF(line.left() + from * line.width(), line.top(), width, line.height());
}

} // namespace

std::vector<SensitiveFinding> detectSensitiveText(const QString& text, const QRectF& lineRect,
                                                  const RectForRange& rectForRange)
{
    if (text.isEmpty())
        return {};
    std::vector<Candidate> candidates;
    for (const SensitivePattern& pattern : sensitivePatterns) {
        // Unicode properties make \d and \s take every script's digits and
        // spaces, as the analysis has always matched them.
        const QRegularExpression expression(QString::fromUtf8(pattern.expression),
                                            QRegularExpression::UseUnicodePropertiesOption);
        if (!expression.isValid())
            continue;
        for (auto it = expression.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const qsizetype start = match.capturedStart();
            const qsizetype length = match.capturedLength();
            if (splitsCharacter(text, start, length))
                continue;
            const QString matched = match.captured();
            // Failed checks drop the match before the overlap step, so a digit run that is no card
            // number cannot block a phone number found within the same range.
            if (pattern.kind == SensitiveFinding::Kind::card && !isLuhnValid(matched))
                continue;
            if (pattern.kind == SensitiveFinding::Kind::ip && !isPlausibleIPv4(matched))
                continue;
            candidates.push_back({pattern.kind, start, length, matched});
        }
    }
    // The greedy loop below relies on this order: the earliest start comes first, and at the same
    // start the longest match. Stability leaves full ties in table order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });

    std::vector<SensitiveFinding> findings;
    std::vector<std::pair<qsizetype, qsizetype>> taken;
    for (const Candidate& candidate : candidates) {
        // Ranges are half-open, so neighbours do not collide: for [0, 5) and [5, 9) the shared
        // length is 5 - 5 = 0.
        const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const auto& range) {
            return std::min(range.second, candidate.start + candidate.length) - std::max(range.first, candidate.start) > 0;
        });
        if (overlaps)
            continue;
        taken.emplace_back(candidate.start, candidate.start + candidate.length);
        std::optional<QRectF> rect = rectForRange ? rectForRange(candidate.start, candidate.length) : std::nullopt;
        // A box of 0.002 or less in either direction, in normalised units, counts as no box and is
        // replaced by the estimate.
        if (!rect || !(rect->width() > 0.002 && rect->height() > 0.002))
            rect = estimatedRect(lineRect, text.size(), candidate.start, candidate.length);
        // The id is new on each run, so scanning the same line twice gives findings that do not
        // compare equal.
        findings.push_back({QUuid::createUuid(), candidate.kind, candidate.text, *rect});
    }
    return findings;
}

// Goes from the last digit to the first and doubles every second one. For 4111 1111 1111 1111 the
// doubled digits give 8 + 7 × 2 = 22 and the others 8, so the sum is 30 and the number passes.
bool isLuhnValid(const QString& text)
{
    std::vector<int> digits;
    // Whole code points are read, so a digit stored as a surrogate pair counts once. Spaces and
    // hyphens are passed over, and digits of other scripts count by their value.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isDigit(c))
            digits.push_back(QChar::digitValue(c));
    }
    if (digits.size() < 13 || digits.size() > 19)
        return false;
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int d = *it;
        // Subtracting 9 from a two-digit product equals adding its digits: 7 doubled is 14, and 14
        // - 9 = 5 = 1 + 4.
        if (doubled)
            d = d > 4 ? 2 * d - 9 : 2 * d;
        sum += d;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}
