/*
 * Checks how two frames of a scrolling capture are compared: an image is squeezed into a grey
 * signature, bands that stay put are found, and the rows the page moved by are measured. Frames
 * are largely windows cut from one long page, so the right shift is the difference of their
 * offsets: windows at 100 and 183 must give 83. Random content has fixed seeds and is the same on
 * each run. The fixture holds the configuration, the scratch buffer and the matcher that the
 * TEST_F tests work with.
 */
#include "screenshot/scrolling/ScrollFrameMatcher.h"

#include "screenshot/capture/ScrollingTestPage.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// GoogleTest finds PrintTo through the namespace of its argument's type, so it has to stay outside
// the unnamed namespace below.
inline void PrintTo(const ScrollMatch& match, std::ostream* os) { *os << match.toString().toStdString(); }

namespace {

using Row = std::vector<float>;

// Builds a signature straight from grey values, past the image step, so the matcher can be given
// exact rows. It needs at least one row and rows of equal length: the width is read from the
// first, and the values are stored one row after another.
ScrollingFrameSignature signatureOf(const std::vector<Row>& rows)
{
    ScrollingFrameSignature signature;
    signature.width = int(rows.front().size());
    signature.height = int(rows.size());
    for (const Row& row : rows) {
        double sum = 0, squares = 0;
        for (float value : row) {
            signature.rows.push_back(value);
            sum += value;
            squares += double(value) * value;
        }
        const double mean = sum / row.size();
        signature.rowMeans.push_back(float(mean));
        // The variance is the mean of the squares less the square of the mean. Rounding can push
        // it just under 0 for a flat row, where sqrt would give NaN, so it is held at 0.
        signature.rowStdDevs.push_back(float(std::sqrt(std::max(squares / row.size() - mean * mean, 0.0))));
    }
    return signature;
}

Row texturedRow(QRandomGenerator& random, int width = 32)
{
    Row row(static_cast<std::size_t>(width));
    for (float& value : row)
        value = float(random.bounded(256));
    return row;
}

Row flatRow(float value, int width = 32) { return Row(std::size_t(width), value); }

// A long page whose columns wander like a picture does: neighbouring rows are
// alike, distant ones are not. Frames are windows onto it.
struct Page {
    std::vector<Row> rows;
    explicit Page(int height, quint32 seed = 5)
    {
        QRandomGenerator random(seed);
        Row row = texturedRow(random);
        for (int i = 0; i < height; ++i) {
            // bounded(25) gives 0 to 24, so each value moves by −12 to +12 from the row before.
            // The steps add up, which is what makes distant rows differ.
            for (float& value : row)
                value = std::clamp(value + float(random.bounded(25)) - 12.0f, 0.0f, 255.0f);
            rows.push_back(row);
        }
    }
    // offset + height must stay within the page, since the range is copied as it is.
    std::vector<Row> window(int offset, int height) const
    {
        return {rows.begin() + offset, rows.begin() + offset + height};
    }
};

// Frame rows with fixed bands on top and bottom around a window of the page.
std::vector<Row> framed(const std::vector<Row>& header, std::vector<Row> content, const std::vector<Row>& footer)
{
    std::vector<Row> rows = header;
    rows.insert(rows.end(), content.begin(), content.end());
    rows.insert(rows.end(), footer.begin(), footer.end());
    return rows;
}

// Unlike the rows of Page, these are unrelated to one another. The same count and seed give the
// same rows again, which is how a header can be repeated in both frames.
std::vector<Row> textured(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(texturedRow(random));
    return rows;
}

// Members are initialised in the order of declaration, so config and scratch must come before the
// matcher built from them. Each test gets a new fixture, but the cases within a test share the
// scratch buffer, so a result must not depend on what an earlier case left there.
struct Matching : testing::Test {
    ScrollingStitchConfig config;
    std::vector<float> scratch;
    ScrollFrameMatcher matcher{config, scratch};
};

} // namespace

TEST(ScrollSearchWindow, FollowsTheBandSpan)
{
    // The expected numbers are the smallest overlap, the smallest step and the largest shift. The
    // last is the span less the overlap: 300 − 54 = 246 and 200 − 44 = 156.
    const ScrollingStitchConfig config;
    // 0.18 × 300 = 54 beats the 44-row minimum; 0.18 × 200 = 36 does not.
    EXPECT_EQ(scrollSearchWindow(config, 300), (ScrollSearchWindow{54, 6, 246}));
    EXPECT_EQ(scrollSearchWindow(config, 200), (ScrollSearchWindow{44, 6, 156}));
    ScrollingStitchConfig tiny;
    tiny.minStepPixels = 1;
    EXPECT_EQ(scrollSearchWindow(tiny, 300).minStep, 2);
}

TEST_F(Matching, SignatureSizeFollowsTheFrame)
{
    // 24 pixels is the least in either direction. The height is kept row for row because shifts
    // are measured in rows, while a wide frame is squeezed: 1920 comes down to 128 columns, but
    // 111 stay 111.
    struct Case {
        QSize frame;
        std::optional<int> columns;
    };
    // 119 wide is used whole; 120 wide loses 2 columns on the left and 7 on the right.
    for (const Case& c : {Case{{23, 100}, std::nullopt}, Case{{100, 23}, std::nullopt}, Case{{24, 24}, 24},
                          Case{{119, 50}, 119}, Case{{120, 50}, 111}, Case{{1920, 60}, 128}}) {
        QImage image(c.frame, QImage::Format_RGB32);
        image.fill(Qt::white);
        const auto signature = makeSignature(image, config.signatureWidth);
        ASSERT_EQ(signature.has_value(), c.columns.has_value()) << c.frame.width() << "x" << c.frame.height();
        if (signature) {
            EXPECT_EQ(signature->width, *c.columns);
            EXPECT_EQ(signature->height, c.frame.height());
        }
    }
}

TEST_F(Matching, SignatureIsTheGreyOfTheCroppedColumns)
{
    // 120 wide: columns 0-1 and 113-119 are cropped away; they are black here, the rest
    // a grey ramp per row, so every squeezed value is that row's grey.
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 30; ++y)
        for (int x = 2; x < 113; ++x)
            image.setPixel(x, y, qRgb(y * 8, y * 8, y * 8));
    image.setPixel(60, 0, qRgb(255, 255, 255)); // one bright pixel: row 0 gets a spread
    const auto signature = makeSignature(image, 16);
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->width, 16);
    // 29 × 8 = 232. Had a black side column been mixed in, the first value would be darker and the
    // row's deviation would not be exactly 0.
    EXPECT_EQ(signature->row(29)[0], 232.0f);
    EXPECT_EQ(signature->rowMeans[29], 232.0f);
    EXPECT_EQ(signature->rowStdDevs[29], 0.0f);
    EXPECT_GT(signature->rowStdDevs[0], 0.0f);
}

TEST_F(Matching, StaticBandsTable)
{
    const Page page(400);
    struct Case {
        const char* name;
        std::vector<Row> previous;
        std::vector<Row> current;
        StaticBands expected;
    };
    const auto header40 = textured(40, 11);
    const auto footer30 = textured(30, 12);
    const auto header28 = textured(28, 13);
    const auto footer22 = textured(22, 14);
    std::vector<Row> flatTop(20, flatRow(200));
    std::vector<Row> previousWithFlatStart = page.window(0, 280);
    // One grey step away from the band, so in the previous frame the band runs into the content
    // without a clear edge.
    previousWithFlatStart.front() = flatRow(201);

    const std::vector<Case> cases{
        {"header", framed(header40, page.window(0, 260), {}), framed(header40, page.window(50, 260), {}), {40, 0}},
        {"footer", framed({}, page.window(0, 270), footer30), framed({}, page.window(50, 270), footer30), {0, 30}},
        {"both", framed(header40, page.window(0, 230), footer30), framed(header40, page.window(50, 230), footer30),
         {40, 30}},
        // 100 rows keep 64 rows of content: 14 rows too many, 7 from each band.
        {"short frame", framed(header28, page.window(0, 50), footer22), framed(header28, page.window(20, 50), footer22),
         {21, 15}},
        {"header under 8 rows", framed(textured(6, 15), page.window(0, 294), {}),
         framed(textured(6, 15), page.window(50, 294), {}), {0, 0}},
        // A flat band that looks like the first content row is background, not a header.
        {"flat top", framed(flatTop, previousWithFlatStart, {}), framed(flatTop, page.window(50, 280), {}), {0, 0}},
        {"nothing static", page.window(0, 300), page.window(50, 300), {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matcher.detectStaticBands(signatureOf(c.previous), signatureOf(c.current)), c.expected) << c.name;
}

TEST_F(Matching, OverlapSearchTable)
{
    const Page page(1000);
    std::vector<Row> calm; // rows of one grey each, 100 to 104: too little contrast to trust
    QRandomGenerator random(9);
    for (int i = 0; i < 600; ++i)
        calm.push_back(flatRow(float(100 + random.bounded(5))));
    const auto calmWindow = [&](int offset) { return std::vector<Row>(calm.begin() + offset, calm.begin() + offset + 300); };
    const auto header = textured(40, 21);

    // In a band of 300 rows 54 must overlap, so 246 is the last shift found and 260 is too fast. A
    // move up, or of fewer than 6 rows, counts as unchanged and not as a failed match. In the
    // frame of 100 rows, a header of 40 and a footer of 30 leave 30 rows, too few to search.
    struct Case {
        const char* name;
        std::vector<Row> previous;
        std::vector<Row> current;
        int header;
        int footer;
        ScrollMatch expected;
    };
    const std::vector<Case> cases{
        {"identical", page.window(100, 300), page.window(100, 300), 0, 0, ScrollMatch::unchanged()},
        {"scrolled down", page.window(100, 300), page.window(183, 300), 0, 0, ScrollMatch::matched(83)},
        {"smallest step", page.window(100, 300), page.window(106, 300), 0, 0, ScrollMatch::matched(6)},
        {"largest shift", page.window(100, 300), page.window(346, 300), 0, 0, ScrollMatch::matched(246)},
        {"behind a header", framed(header, page.window(100, 260), {}), framed(header, page.window(170, 260), {}), 40, 0,
         ScrollMatch::matched(70)},
        {"scrolled back up", page.window(300, 300), page.window(240, 300), 0, 0, ScrollMatch::unchanged()},
        {"below a step", page.window(100, 300), page.window(103, 300), 0, 0, ScrollMatch::unchanged()},
        {"too fast", page.window(100, 300), page.window(360, 300), 0, 0, ScrollMatch::noMatch()},
        {"band under 32 rows", page.window(100, 100), page.window(110, 100), 40, 30, ScrollMatch::noMatch()},
        {"too little contrast", calmWindow(0), calmWindow(50), 0, 0, ScrollMatch::noMatch()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matcher.findScrollShift(signatureOf(c.previous), signatureOf(c.current), c.header, c.footer), c.expected)
            << c.name;
}

TEST_F(Matching, ShiftsOverARenderedPageAreMeasuredToTheRow)
{
    // Every row of this page has its own tint, so only the exact shift fits:
    // whole wheel clicks (60 rows), odd shifts, back-scrolls and scrolls below
    // the smallest step, from windows all down the page.
    const QImage page = ScrollingTestPage::make(1200, 6000);
    const auto window = [&](int top) { return *makeSignature(page.copy(0, top, 1200, 700), config.signatureWidth); };
    struct Case {
        int move;
        ScrollMatch expected;
    };
    const std::vector<Case> cases{
        {60, ScrollMatch::matched(60)},    {61, ScrollMatch::matched(61)},   {120, ScrollMatch::matched(120)},
        {179, ScrollMatch::matched(179)},  {180, ScrollMatch::matched(180)}, {240, ScrollMatch::matched(240)},
        {3, ScrollMatch::unchanged()},     {5, ScrollMatch::unchanged()},    {-5, ScrollMatch::unchanged()},
        {-61, ScrollMatch::unchanged()},   {-120, ScrollMatch::unchanged()}, {-179, ScrollMatch::unchanged()},
    };
    // Failures are gathered and reported once, because the loops below make hundreds of
    // comparisons.
    QStringList wrong;
    // The margins of 250 keep the moved windows inside the page, from 179 rows up to 240 down;
    // QImage::copy would fill rows outside it with blank pixels. Steps of 97 keep the starts from
    // falling in line with the 60 row clicks.
    for (int top = 250; top + 700 + 250 <= page.height(); top += 97) {
        const ScrollingFrameSignature previous = window(top);
        for (const Case& c : cases) {
            const ScrollMatch match = matcher.findScrollShift(previous, window(top + c.move), 0, 0);
            if (!(match == c.expected))
                wrong.append(QStringLiteral("%1 from %2: %3").arg(c.move).arg(top).arg(match.toString()));
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong, first: " << wrong.mid(0, 8).join(QStringLiteral("; ")).toStdString();
}

TEST_F(Matching, AFrameGrabbedHalfwayThroughARepaintIsNotMatched)
{
    // A scroll drawn as a copy of the window followed by the rows it uncovered,
    // grabbed in between: new content above the tear, the previous frame below.
    const Page page(1000);
    // torn(100, 60, 150) shows page rows 160 to 309 in its upper half and the old rows 250 to 399
    // in its lower half. Accepting such a frame would take stale rows for new ones.
    const auto torn = [&](int top, int move, int tear) {
        std::vector<Row> rows = page.window(top + move, 300);
        const std::vector<Row> old = page.window(top, 300);
        std::copy(old.begin() + tear, old.end(), rows.begin() + tear);
        return rows;
    };
    // A tall panel of one repeated row entering from below: its rows stay put
    // while the page scrolls, and that is a real scroll.
    std::vector<Row> panelled(page.rows.begin(), page.rows.begin() + 400);
    // From row 400 on the page is one repeated row. The windows at 150 and 210 both show it in
    // their rows 250 to 299, which therefore stay identical in place, just as below a tear, yet
    // the move of 60 must be found.
    panelled.insert(panelled.end(), 300, page.rows[700]);
    const auto panelWindow = [&](int top) { return std::vector<Row>(panelled.begin() + top, panelled.begin() + top + 300); };
    struct Case {
        const char* name;
        std::vector<Row> previous;
        std::vector<Row> current;
        ScrollMatch expected;
    };
    // In the third case a move of 120 leaves 180 overlapping rows, and the tear at 250 lies below
    // them. The overlap fits perfectly, so only the newly uncovered rows can give the tear away.
    const std::vector<Case> cases{
        {"torn at the middle", page.window(100, 300), torn(100, 60, 150), ScrollMatch::noMatch()},
        {"torn near the bottom", page.window(100, 300), torn(100, 60, 260), ScrollMatch::noMatch()},
        {"torn inside the new rows", page.window(100, 300), torn(100, 120, 250), ScrollMatch::noMatch()},
        {"a tall panel scrolling in", panelWindow(150), panelWindow(210), ScrollMatch::matched(60)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matcher.findScrollShift(signatureOf(c.previous), signatureOf(c.current), 0, 0), c.expected) << c.name;
}

TEST_F(Matching, EqualCoarseScoresSeedTheSmallerShift)
{
    // A page that repeats every 40 rows matches equally well at 40, 80, …: the
    // smallest of them wins.
    const auto period = textured(40, 31);
    std::vector<Row> rows;
    for (int i = 0; i < 20; ++i)
        rows.insert(rows.end(), period.begin(), period.end());
    const std::vector<Row> previous(rows.begin(), rows.begin() + 300);
    // 42 is not a multiple of 40, so the frames differ at shift 0. Exact fits lie at 2, 42, 82 and
    // so on up to 242; 2 is under the smallest step of 6, which leaves 42 as the smallest.
    const std::vector<Row> current(rows.begin() + 42, rows.begin() + 342);
    EXPECT_EQ(matcher.findScrollShift(signatureOf(previous), signatureOf(current), 0, 0), ScrollMatch::matched(42));
}

TEST_F(Matching, DifferenceHelpersOnEdgeRanges)
{
    const Page page(200);
    const auto a = signatureOf(page.window(0, 100));
    const auto b = signatureOf(page.window(10, 100));
    const float maximum = std::numeric_limits<float>::max();
    // A shift of 60 in a band of 50 rows leaves nothing to compare. The answer is the largest
    // float, so an empty comparison cannot pass for a good fit.
    EXPECT_EQ(matcher.meanAbsoluteDifference(a, b, 60, 0, 50, 28), maximum);
    // b starts 10 rows further down the page, so its row 0 is row 10 of a, and the 90 shared rows
    // agree exactly. With the frames swapped the shift turns negative.
    EXPECT_EQ(matcher.meanAbsoluteDifference(a, b, 10, 0, 100, 28), 0.0f);
    EXPECT_EQ(matcher.meanAbsoluteDifference(b, a, -10, 0, 100, 28), 0.0f);
    EXPECT_GT(matcher.meanAbsoluteDifference(a, b, 0, 0, 100, 28), 8.0f);
    EXPECT_EQ(ScrollFrameMatcher::overlapContrast(a, 0, 1), 0.0f);
    EXPECT_EQ(ScrollFrameMatcher::overlapContrast(a, 90, 20), 0.0f);
    // Both rows are flat, so the contrast of 9 comes entirely from the difference between the
    // greys 10 and 30.
    EXPECT_FLOAT_EQ(ScrollFrameMatcher::overlapContrast(signatureOf(std::vector<Row>{flatRow(10), flatRow(30)}), 0, 2), 9.0f);
}
