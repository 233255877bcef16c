/*
 * Checks how scrolled screen frames are stitched into one tall picture, by painting a long page in
 * memory and cutting from it the views a scrolling window would show. The frames go to an engine
 * in order, its updates are compared with outcomes worked out from the scroll offsets, and the
 * composed picture can be compared row by row with the page itself. A new frame is measured
 * against the last one that was added, so the order of offsets matters in each sequence. The
 * worker tests at the end drive the same calls through a queue that answers with futures.
 */
#include "screenshot/scrolling/ScrollingStitchEngine.h"
#include "screenshot/scrolling/ScrollingStitchWorker.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup in the namespace of the outcome type, so it
// has to stay outside the unnamed namespace below. With it a failed comparison prints the outcome
// as text instead of raw bytes.
inline void PrintTo(const ScrollingStitchOutcome& outcome, std::ostream* os) { *os << outcome.toString().toStdString(); }

namespace {

using Outcome = ScrollingStitchOutcome;

constexpr int pageWidth = 1200;
constexpr int band = 60; // sticky header and footer rows

// Each word has 2 to 10 lowercase letters and a trailing space. The caller's generator is
// advanced, so a change in the number of draws here alters everything painted after it.
QString words(QRandomGenerator& random, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        const int length = 2 + random.bounded(9);
        for (int j = 0; j < length; ++j)
            text += QChar(u'a' + char16_t(random.bounded(26)));
        text += QLatin1Char(' ');
    }
    return text;
}

// A long page of text lines, boxes and rules from a seeded generator, with
// a sticky header on top and a sticky footer at the bottom, so every window
// onto it matches in one place only.
QImage makePage(int height, quint32 seed)
{
    QImage page(pageWidth, height, QImage::Format_RGB32);
    // A fixed seed gives the same sequence of draws on every run, so a failure can be repeated.
    QRandomGenerator random(seed);
    // Each row its own paper tint: no two windows share long runs of equal rows.
    for (int y = 0; y < height; ++y) {
        // Red and green share a value from 215 to 255 while blue stays at 250, so the paper stays
        // light enough for the darker content to stand out.
        const int tint = 215 + random.bounded(41);
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        std::fill(line, line + pageWidth, qRgb(tint, tint, 250));
    }
    QPainter painter(&page);
    // A machine without this font gets a substitute and a different page, which does no harm: the
    // expected pictures are cut from the same page as the frames.
    QFont font(QStringLiteral("DejaVu Sans"));
    int y = band + 4;
    // An item started just above the limit may run on into the footer rows. That is harmless
    // because the header and footer bars are painted last and cover whatever lies there.
    while (y < height - band) {
        const int kind = random.bounded(10);
        // Of the ten values, 0 to 5 give a line of text, 6 to 8 a filled box and 9 a thin rule.
        // Each branch must advance y, or the loop would not end.
        if (kind < 6) {
            font.setPixelSize(12 + random.bounded(10));
            painter.setFont(font);
            painter.setPen(QColor::fromHsv(random.bounded(360), 120 + random.bounded(120), 40 + random.bounded(80)));
            // The point given to drawText is the baseline, so the pixel size is added to put the
            // top of the text near y.
            painter.drawText(QPoint(30 + random.bounded(200), y + font.pixelSize()), words(random, 4 + random.bounded(10)));
            y += font.pixelSize() + 4 + random.bounded(10);
        } else if (kind < 9) {
            const int h = 20 + random.bounded(90);
            painter.fillRect(QRect(40 + random.bounded(400), y, 200 + random.bounded(600), h),
                             QColor::fromHsv(random.bounded(360), 60 + random.bounded(160), 120 + random.bounded(120)));
            y += h + 6;
        } else {
            painter.fillRect(QRect(20, y, pageWidth - 40, 2 + random.bounded(3)), QColor(90, 90, 90));
            y += 10;
        }
    }
    // Header: a dark bar with a title; footer: a coloured bar with links. Both
    // end in a line of their own colour, unlike the page next to them.
    painter.fillRect(QRect(0, 0, pageWidth, band), QColor(30, 40, 70));
    painter.fillRect(QRect(0, height - band, pageWidth, band), QColor(60, 120, 90));
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(40, 38), QStringLiteral("Sticky header of the page"));
    painter.drawText(QPoint(300, height - 22), QStringLiteral("Footer links  About  Help  Contact"));
    painter.end();
    return page;
}

// What the screen shows scrolled down by offset rows in a viewport of
// frameHeight rows: the header, the page, and (when shown) the footer over
// the page's bottom rows.
QImage frameAt(const QImage& page, int frameHeight, int offset, bool footer)
{
    // A frame row r below the header shows page row offset + r: at offset 250, row 60 shows page
    // row 310. The header hides the 60 page rows that would otherwise be at the top, so offset +
    // frameHeight must not exceed the page height if the frame is to be filled.
    QImage frame(pageWidth, frameHeight, QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.drawImage(QPoint(0, 0), page, QRect(0, 0, pageWidth, band));
    painter.drawImage(QPoint(0, band), page, QRect(0, band + offset, pageWidth, frameHeight - band));
    // Drawn after the page so that it covers the last 60 rows. Those page rows are then hidden
    // from the stitcher until a later frame has scrolled them clear of the footer.
    if (footer)
        painter.drawImage(QPoint(0, frameHeight - band), page, QRect(0, page.height() - band, pageWidth, band));
    painter.end();
    return frame;
}

// Brings both sides to the same 32-bit layout, which the byte comparison in differingRows depends
// on.
QImage comparable(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Rows where two images of equal width differ, as "first-last" ranges.
std::string differingRows(const QImage& a, const QImage& b)
{
    // Differences in rows 3, 4 and 5 alone give "3-5 ", and equal images give an empty string.
    // Only the rows both images have are compared, so a difference in height has to be checked
    // separately.
    std::string ranges;
    int start = -1;
    const int rows = std::min(a.height(), b.height());
    // Runs one step past the last row, where differs is false, so that a range reaching the bottom
    // edge is closed and reported too.
    for (int y = 0; y <= rows; ++y) {
        const bool differs = y < rows && std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.bytesPerLine())) != 0;
        if (differs && start < 0)
            start = y;
        if (!differs && start >= 0) {
            ranges += std::to_string(start) + "-" + std::to_string(y - 1) + " ";
            start = -1;
        }
    }
    return ranges;
}

// One frame to feed in and the outcome it must produce. The steps share one engine, so each
// expectation depends on those before it.
struct Step {
    int offset;
    bool footer;
    Outcome expected;
    const char* why;
};

} // namespace

TEST(ScrollingStitchEngine, StitchesAScrolledPageWithStickyBands)
{
    // An append expects the rows added and the new total, which equals offset + 800: 250 rows at
    // offset 250 give 1050. The rejected frames leave the reference at offset 500, so offset 760
    // adds 260 rows and not 257. At offset 1200 only page rows 1260 to 1299 are shared with that
    // reference, 40 rows outside the header, and no match is expected.
    const int frameHeight = 800;
    const QImage page = makePage(9000, 7);
    // The whole page with the footer is 8200 rows of scrolling in an 800-row viewport.
    const std::vector<Step> steps{
        {0, false, Outcome::started(pageWidth, 800), "first frame"},
        {250, false, Outcome::appended(250, 1050), "scrolled down"},
        {500, false, Outcome::appended(250, 1300), "scrolled down"},
        {350, false, Outcome::unchanged(), "scrolled back up"},
        {1200, false, Outcome::noMatch(), "scrolled too fast"},
        {503, false, Outcome::unchanged(), "less than a step"},
        {760, false, Outcome::appended(260, 1560), "scrolled down from the last appended frame"},
        {1000, true, Outcome::appended(240, 1800), "the footer appears"},
        {1250, true, Outcome::appended(250, 2050), "the footer is seen again"},
        {1500, true, Outcome::appended(250, 2300), "the footer is committed"},
        {1500, true, Outcome::unchanged(), "not scrolled"},
    };
    // Then on in uneven steps to the bottom, each adding what it scrolled.
    std::vector<Step> all = steps;
    int previous = 1500;
    // The step is 280 rows plus 0 to 54 more, depending on the remainder by 7: from 1800, with
    // remainder 1, it is 289 and leads to 2089. The clamp makes the last step land exactly on
    // 8200.
    for (int offset = 1800; offset <= 8200; offset = std::min(offset + 280 + offset % 7 * 9, 8200)) {
        all.push_back({offset, true, Outcome::appended(offset - previous, offset + 800), "scrolling on"});
        previous = offset;
        // Needed to end the loop, since the clamp would keep offset at 8200 and the condition
        // would stay true for ever.
        if (offset == 8200)
            break;
    }
    all.push_back({8200, true, Outcome::unchanged(), "at the bottom"});

    ScrollingStitchEngine engine;
    for (const Step& step : all) {
        const QImage frame = frameAt(page, frameHeight, step.offset, step.footer);
        // The first step opens the session through begin, which returns an optional update, while
        // append returns a plain one.
        const Outcome outcome = step.expected.kind == Outcome::Kind::started ? engine.begin(frame)->outcome
                                                                              : engine.append(frame).outcome;
        EXPECT_EQ(outcome, step.expected) << step.why << " at " << step.offset;
    }
    EXPECT_EQ(engine.totalHeight(), 9000);

    const std::optional<QImage> composed = engine.compose();
    ASSERT_TRUE(composed);
    ASSERT_EQ(composed->size(), page.size());
    // An empty result means the header appears once at the top, the footer once at the bottom, and
    // no page row is repeated or lost between them.
    EXPECT_EQ(differingRows(comparable(*composed), page), "");

    // Asked for a smaller picture, the same page is scaled to fit.
    const std::optional<QImage> small = engine.compose(1000);
    ASSERT_TRUE(small);
    // 1200 × 1000 / 9000 is 133.3, so the width comes out as 133.
    EXPECT_EQ(small->size(), QSize(133, 1000));
}

TEST(ScrollingStitchEngine, StopsAtTheHeightLimit)
{
    const int frameHeight = 1000;
    const QImage page = makePage(20000, 8);
    ScrollingStitchEngine engine;
    const std::optional<ScrollingStitchUpdate> started = engine.begin(frameAt(page, frameHeight, 0, true));
    ASSERT_TRUE(started);
    ASSERT_TRUE(started->newTile);
    // Tiles are previews 220 pixels wide, scaled by 220 / 1200: 1000 rows become 183.
    EXPECT_EQ(started->newTile->size(), QSize(220, 183));

    // A 60-row footer at the first step is taken out of the first frame at once.
    const ScrollingStitchUpdate first = engine.append(frameAt(page, frameHeight, 300, true));
    EXPECT_EQ(first.outcome, Outcome::appended(300, 1300));
    EXPECT_EQ(first.detectedStickyHeader, 60);
    EXPECT_EQ(first.detectedStickyFooter, 60);
    // The preview of the first frame had the footer in it. Once the footer is known, a shorter
    // tile of 940 rows has to take its place, or the footer would show in the middle of the
    // preview.
    ASSERT_TRUE(first.replacementFirstTile);
    EXPECT_EQ(first.replacementFirstTile->size(), QSize(220, 172)); // the top 940 rows
    ASSERT_TRUE(first.newTile);
    EXPECT_EQ(first.newTile->size(), QSize(220, 55));

    int offset = 300;
    ScrollingStitchUpdate last;
    // Runs 48 times, from a total of 1300 rows to 15700. The footer is already settled, so no
    // further replacement of the first tile is expected.
    while (offset < 14700) {
        offset += 300;
        last = engine.append(frameAt(page, frameHeight, offset, true));
        ASSERT_EQ(last.outcome, Outcome::appended(300, offset + 1000)) << offset;
        EXPECT_FALSE(last.replacementFirstTile);
    }
    // 16000 − 15700 leaves 300 rows of the next 350.
    last = engine.append(frameAt(page, frameHeight, offset + 350, true));
    EXPECT_EQ(last.outcome, Outcome::maxHeightReached(16000));
    ASSERT_TRUE(last.newTile);
    // 300 rows × 220 / 1200 gives 55, which shows that the tile was cut to the rows that fitted;
    // the full 350 would give 64.
    EXPECT_EQ(last.newTile->height(), 55);
    // The first frame, the append at 300, the 48 from the loop and the shortened one make 51.
    EXPECT_EQ(last.framesStitched, 51);
    EXPECT_EQ(engine.append(frameAt(page, frameHeight, offset + 600, true)).outcome, Outcome::maxHeightReached(16000));

    const std::optional<QImage> composed = engine.compose();
    ASSERT_TRUE(composed);
    ASSERT_EQ(composed->size(), QSize(pageWidth, 16000));
    // The limit cuts the page at row 16000, yet the footer must still close the picture. It
    // therefore covers page rows 15940 to 15999.
    QImage expected = page.copy(0, 0, pageWidth, 16000);
    QPainter painter(&expected);
    painter.drawImage(QPoint(0, 16000 - band), page, QRect(0, page.height() - band, pageWidth, band));
    painter.end();
    EXPECT_EQ(differingRows(comparable(*composed), expected), "");
}

TEST(ScrollingStitchEngine, UnusableFramesChangeNothing)
{
    const QImage page = makePage(3000, 9);
    ScrollingStitchEngine engine;
    // The image is left unfilled, as its size alone should be enough for it to be refused.
    EXPECT_FALSE(engine.begin(QImage(23, 400, QImage::Format_RGB32)));
    const ScrollingStitchUpdate empty = engine.append(QImage(pageWidth, 20, QImage::Format_RGB32));
    EXPECT_EQ(empty.outcome, Outcome::invalidFrame());
    EXPECT_EQ(empty.totalHeight, 0);
    EXPECT_FALSE(engine.compose());

    // On an empty engine, append starts the session.
    const ScrollingStitchUpdate start = engine.append(frameAt(page, 600, 0, false));
    EXPECT_EQ(start.outcome, Outcome::started(pageWidth, 600));

    // Nothing appended yet: the first frame comes back as it was.
    const std::optional<QImage> alone = engine.compose();
    ASSERT_TRUE(alone);
    EXPECT_EQ(differingRows(comparable(*alone), frameAt(page, 600, 0, false)), "");

    // Every frame of a session needs the height of the first, so even one extra row is refused.
    // The append after it still adds 200 rows, which shows that the refused frame did not become
    // the reference.
    const ScrollingStitchUpdate taller = engine.append(frameAt(page, 601, 200, false));
    EXPECT_EQ(taller.outcome, Outcome::invalidFrame());
    EXPECT_EQ(taller.totalHeight, 600);
    EXPECT_EQ(taller.framesStitched, 1);
    EXPECT_EQ(engine.append(frameAt(page, 600, 200, false)).outcome, Outcome::appended(200, 800));

    engine.reset();
    EXPECT_EQ(engine.totalHeight(), 0);
    EXPECT_FALSE(engine.compose());
}

TEST(ScrollingStitchEngine, FooterAppearingInStepsShorterThanItself)
{
    // The strip that first shows the footer is shorter than the footer, so it
    // is taken out whole; the page still comes out without repeats or gaps.
    struct Run {
        const char* name;
        std::vector<std::pair<int, bool>> frames; // offset, footer shown
    };
    // The first three runs let a 60-row footer appear with shifts of 20, 40 and 50 rows, so it is
    // spread over more than one strip. The last run shows it twice and then drops it, so the rows
    // it covered must be filled in from later frames.
    const std::vector<Run> runs{
        {"20-row steps", {{0, false}, {200, false}, {400, false}, {420, true}, {440, true}, {460, true}, {480, true}, {600, true}}},
        {"40-row steps", {{0, false}, {200, false}, {400, false}, {440, true}, {480, true}, {520, true}, {560, true}, {700, true}}},
        {"uneven steps", {{0, false}, {200, false}, {400, false}, {450, true}, {470, true}, {600, true}, {620, true}, {800, true}}},
        {"a banner that goes away", {{0, false}, {200, false}, {400, true}, {430, true}, {460, false}, {600, false}}},
    };
    const QImage page = makePage(3000, 11);
    for (const Run& run : runs) {
        ScrollingStitchEngine engine;
        for (const auto& [offset, footer] : run.frames) {
            const QImage frame = frameAt(page, 800, offset, footer);
            // Outcomes of the appends are left unchecked on purpose of scope: only the final
            // picture is compared, whichever frame supplied each row.
            if (offset == 0)
                ASSERT_TRUE(engine.begin(frame)) << run.name;
            else
                engine.append(frame);
        }
        const auto& [lastOffset, lastFooter] = run.frames.back();
        QImage expected = page.copy(0, 0, pageWidth, 800 + lastOffset);
        // The painter lives in its own block so that it has finished with the image before the
        // comparison reads it. For the first run, 1400 rows high, the footer goes over rows 1340
        // to 1399.
        if (lastFooter) {
            QPainter painter(&expected);
            painter.drawImage(QPoint(0, expected.height() - band), page, QRect(0, page.height() - band, pageWidth, band));
        }
        const std::optional<QImage> composed = engine.compose();
        ASSERT_TRUE(composed) << run.name;
        ASSERT_EQ(composed->size(), expected.size()) << run.name;
        EXPECT_EQ(differingRows(comparable(*composed), expected), "") << run.name;
    }
}

TEST(ScrollingStitchEngine, KeepsFramesOfAWideMultiScreenArea)
{
    // 10240 x 3360 (two 5K screens and a bit): over 128 MB once decoded.
    QImage frame(10240, 3360, QImage::Format_RGB32);
    frame.fill(QColor(200, 120, 40));
    // A single odd pixel in a plain area shows that the content survives exactly and in place,
    // which a check of the size could not tell.
    frame.setPixel(5000, 3000, qRgb(0, 0, 255));
    ScrollingStitchEngine engine;
    ASSERT_TRUE(engine.begin(frame));
    const std::optional<QImage> composed = engine.compose();
    ASSERT_TRUE(composed);
    ASSERT_EQ(composed->size(), frame.size());
    EXPECT_EQ(composed->pixel(5000, 3000), qRgb(0, 0, 255));
}

TEST(ScrollingStitchWorker, RunsCallsInOrderAndAnswersOnTheCallersThread)
{
    const QImage page = makePage(3000, 10);
    ScrollingStitchWorker worker;
    QObject context;
    std::vector<QString> answers;
    bool offThread = false;
    // Takes answers in the order they arrive and remembers whether any came on a thread other than
    // the application's.
    const auto note = [&](QString text) {
        offThread = offThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        answers.push_back(std::move(text));
    };
    // Queued all at once: each call still sees the state the one before it left.
    worker.begin(frameAt(page, 600, 0, false)).then(&context, [&](std::optional<ScrollingStitchUpdate> update) {
        note(update ? update->outcome.toString() : QStringLiteral("none"));
    });
    for (int offset : {150, 300, 450})
        worker.append(frameAt(page, 600, offset, false)).then(&context, [&](ScrollingStitchUpdate update) {
            note(update.outcome.toString());
        });
    worker.compose().then(&context, [&](std::optional<QImage> image) {
        note(image ? QStringLiteral("%1x%2").arg(image->width()).arg(image->height()) : QStringLiteral("none"));
    });
    // Queued after compose, so the picture still has 1050 rows while the height asked for next is
    // 0. It adds no answer of its own, which leaves six to wait for.
    worker.reset();
    worker.totalHeight().then(&context, [&](int height) { note(QString::number(height)); });

    // The continuations are delivered through the event loop of the thread that owns context, so
    // the wait must keep that loop running; a plain sleep would never see them arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 6; }, 20000));
    EXPECT_FALSE(offThread);
    EXPECT_EQ(answers, (std::vector<QString>{QStringLiteral("started(1200, 600)"), QStringLiteral("appended(150, 750)"),
                                             QStringLiteral("appended(150, 900)"), QStringLiteral("appended(150, 1050)"),
                                             QStringLiteral("1200x1050"), QStringLiteral("0")}));
}

TEST(ScrollingStitchWorker, FinishesQueuedCallsBeforeItGoes)
{
    const QImage page = makePage(3000, 12);
    std::vector<QFuture<ScrollingStitchUpdate>> appends;
    {
        // The inner block destroys the worker while calls may still be waiting, so its destructor
        // has to see them through. No event loop runs here, hence plain futures without
        // continuations.
        ScrollingStitchWorker worker;
        worker.begin(frameAt(page, 600, 0, false));
        for (int offset : {150, 300, 450, 600})
            appends.push_back(worker.append(frameAt(page, 600, offset, false)));
    }
    // A cancelled future also counts as finished, so the result count is checked as well. It also
    // guards the call to result() that follows.
    for (const QFuture<ScrollingStitchUpdate>& append : appends)
        ASSERT_TRUE(append.isFinished() && append.resultCount() == 1);
    EXPECT_EQ(appends.back().result().outcome, Outcome::appended(150, 1200));
}
