// Matching and stitching time per 1920 × 1080 frame of a scrolling capture,
// against the 175 ms the capture session waits between frames.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "screenshot/scrolling/ScrollFrameMatcher.h"
#include "screenshot/scrolling/ScrollingStitchEngine.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>

using namespace peertiming;

namespace {

const QSize frameSize(1920, 1080);
// A copy of the session's wait, used only for the ratios; it has to follow when the session's
// value changes.
constexpr int framePeriodMs = 175;
// Neighbouring frames share 1080 − 240 = 840 rows for the matcher to find.
constexpr int step = 240; // rows scrolled between frames
constexpr int framesPerRun = 12;

// A page of text lines and boxes from a seeded generator, tall enough for one run of frames.
QImage page()
{
    // 1080 + 240 × 12 + 1 = 3961 rows. The last frame covers rows 2880 to 3959, so no copy reaches
    // past the page, where QImage would fill in blank pixels.
    const int height = frameSize.height() + step * framesPerRun + 1;
    QImage image(frameSize.width(), height, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 252));
    QPainter painter(&image);
    QRandomGenerator random(17);
    QFont font(QStringLiteral("DejaVu Sans"));
    int y = 8;
    while (y < height) {
        // About one item in four is a box. Mixed heights keep the page from repeating at a fixed
        // distance, which would let more than one shift fit.
        if (random.bounded(4) == 0) {
            const int h = 30 + random.bounded(120);
            // The right edge is at most 659 + 1199 = 1858, inside the 1920 columns.
            painter.fillRect(QRect(60 + random.bounded(600), y, 300 + random.bounded(900), h),
                             QColor::fromHsv(random.bounded(360), 80 + random.bounded(120), 150 + random.bounded(90)));
            y += h + 10;
            continue;
        }
        font.setPixelSize(14 + random.bounded(8));
        painter.setFont(font);
        painter.setPen(QColor::fromHsv(random.bounded(360), 100, 60));
        QString line;
        // n is drawn once per line; a draw in the condition would change the length at every
        // character.
        for (int i = 0, n = 40 + random.bounded(60); i < n; ++i)
            line += i % 7 == 6 ? QChar(u' ') : QChar(u'a' + char16_t(random.bounded(26)));
        painter.drawText(QPoint(60 + random.bounded(100), y + font.pixelSize()), line);
        y += font.pixelSize() + 8;
    }
    painter.end();
    return image;
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 5);
    const QImage source = page();
    std::vector<QImage> frames;
    // The <= gives 13 frames: one to begin with and 12 to append.
    for (int i = 0; i <= framesPerRun; ++i)
        frames.push_back(source.copy(0, i * step, frameSize.width(), frameSize.height()));

    // Matching alone: signature of the new frame, sticky bands and the overlap search.
    const ScrollingStitchConfig config;
    std::vector<float> scratch(std::size_t(config.signatureWidth), 0.0f);
    ScrollFrameMatcher matcher(config, scratch);
    // Made once, outside the timing: a step in a running capture needs a signature for the new
    // frame only.
    std::optional<ScrollingFrameSignature> previousSignature = makeSignature(frames[0], config.signatureWidth);
    std::optional<ScrollingFrameSignature> currentSignature = makeSignature(frames[1], config.signatureWidth);
    if (!previousSignature || !currentSignature) {
        err << "no signature\n";
        return 1;
    }
    ScrollMatch match;
    // Four times the runs, so 5 runs give 20 samples of this short step.
    const auto matchMs = timed(runs * 4, [&] {
        const std::optional<ScrollingFrameSignature> signature = makeSignature(frames[1], config.signatureWidth);
        if (!signature)
            return false;
        // The bands come first because the search takes the header and footer as input.
        const StaticBands bands = matcher.detectStaticBands(*previousSignature, *signature);
        match = matcher.findScrollShift(*previousSignature, *signature, bands.header, bands.footer);
        return true;
    });

    // The whole step the session waits for: append() of every frame of a run
    // (matching, strip PNG, preview tile), per frame.
    ScrollingStitchEngine engine;
    int appended = 0;
    std::vector<double> perFrameMs;
    // One round more than asked for, since round 0 is not recorded: 5 runs make 6 rounds and 5
    // samples.
    for (int r = 0; r <= runs; ++r) {
        // Starts each round from frame 0 again, before the clock, so only the appends are timed.
        if (!engine.begin(frames[0]))
            return 1;
        QElapsedTimer clock;
        clock.start();
        appended = 0;
        // Counts just the frames the engine reports as appended, so the summary shows when some
        // were not.
        for (std::size_t i = 1; i < frames.size(); ++i)
            appended += engine.append(frames[i]).outcome.kind == ScrollingStitchOutcome::Kind::appended ? 1 : 0;
        // A round of 600 ms gives 600 / 12 = 50 ms per frame.
        if (r > 0) // the first run warms up
            perFrameMs.push_back(clock.nsecsElapsed() / 1e6 / framesPerRun);
    }
    // Timed once, on what the last round left in the engine.
    QElapsedTimer composeClock;
    composeClock.start();
    const std::optional<QImage> composed = engine.compose();
    const double composeMs = composeClock.nsecsElapsed() / 1e6;

    // Also guards the use of composed in the report below.
    if (matchMs.empty() || !composed) {
        err << "a run failed\n";
        return 1;
    }
    const double matchMedian = median(matchMs);
    const double appendMedian = median(perFrameMs);
    out << "frames: " << frameSize.width() << " x " << frameSize.height() << ", " << step << " rows apart, "
        << appended << " of " << framesPerRun << " appended, " << match.toString() << "\n";
    out << "matching (signature + bands + search): " << QString::number(matchMedian, 'f', 2) << " ms per frame\n";
    out << "append (matching + strip PNG + preview): " << QString::number(appendMedian, 'f', 2) << " ms per frame\n";
    out << "compose of " << composed->width() << " x " << composed->height() << ": " << QString::number(composeMs, 'f', 1)
        << " ms (once, at Done)\n";
    out << "frame period: " << framePeriodMs << " ms\n";
    // Below 1 the step fits into the wait between frames: 50 ms against 175 ms prints 0.286.
    out << "ratio ours/period (append): " << QString::number(appendMedian / framePeriodMs, 'f', 3) << "\n";
    out << "ratio ours/period (matching): " << QString::number(matchMedian / framePeriodMs, 'f', 3) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(scrollStitch, "scrolling capture: matching and stitching time per 1920 x 1080 frame against the 175 ms frame period", run);
