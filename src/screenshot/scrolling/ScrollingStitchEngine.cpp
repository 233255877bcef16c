/*
 * Builds one tall page from successive frames. It keeps the first frame, the strips added since
 * and the latest footer as PNG data, along with the signature of the last accepted frame, the
 * reference. Each new frame is matched against that reference; an accepted one adds a strip and
 * becomes the reference, while an unchanged or unmatched one leaves it in place for the next try.
 * The page is always the first frame without its cut bottom, then the strips in order, then the
 * footer rows, and the height count and the final drawing must agree on that.
 */
#include "screenshot/scrolling/ScrollingStitchEngine.h"

#include "screenshot/scrolling/ScrollFrameMatcher.h"
#include "screenshot/scrolling/StitchImages.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace StitchImages;

namespace {

// A footer shorter than this is taken for page content while strips are being appended.
constexpr int smallestLateFooter = 24;

} // namespace

ScrollingStitchEngine::ScrollingStitchEngine(ScrollingStitchConfig config)
    : config_(config)
{
}

void ScrollingStitchEngine::reset()
{
    firstFramePNG_.reset();
    lastFooterPNG_.reset();
    lastSignature_.reset();
    strips_.clear();
    scratchDiff_.clear();
    frameWidth_ = 0;
    frameHeight_ = 0;
    framesStitched_ = 0;
    detectedStickyHeader_ = 0;
    detectedStickyFooter_ = 0;
    sessionStaticBottom_ = 0;
    pendingFooter_ = {};
    firstFrameCut_ = 0;
    uncoveredBottom_ = 0;
    lastStripFromReference_ = false;
}

int ScrollingStitchEngine::totalHeight() const
{
    if (frameHeight_ < 1)
        return 0;
    // A frame of 800 rows with 60 cut, a footer of 60 and strips of 200 rows in total makes 1000.
    // The cut and the footer are separate numbers because the footer can change after the cut has
    // been fixed.
    int total = frameHeight_ - firstFrameCut_ + uncoveredBottom_;
    for (const StripRecord& strip : strips_)
        total += strip.height;
    return total;
}

// Reads the totals as they stand, so it has to be called after the state has been updated.
ScrollingStitchUpdate ScrollingStitchEngine::report(ScrollingStitchOutcome outcome) const
{
    ScrollingStitchUpdate update;
    update.outcome = outcome;
    update.totalWidth = frameWidth_;
    update.totalHeight = totalHeight();
    update.framesStitched = framesStitched_;
    update.detectedStickyHeader = detectedStickyHeader_;
    update.detectedStickyFooter = detectedStickyFooter_;
    return update;
}

std::optional<ScrollingStitchUpdate> ScrollingStitchEngine::begin(const QImage& firstFrame)
{
    // The old session is gone even if this frame is then refused. The fields are filled only once
    // both signature and PNG exist, so after a failure the next append() starts afresh.
    reset();
    std::optional<ScrollingFrameSignature> signature = makeSignature(firstFrame, config_.signatureWidth);
    if (!signature)
        return std::nullopt;
    std::optional<QByteArray> png = encodePNG(firstFrame);
    if (!png)
        return std::nullopt;

    frameWidth_ = firstFrame.width();
    frameHeight_ = firstFrame.height();
    firstFramePNG_ = std::move(png);
    lastFooterPNG_.reset();
    scratchDiff_.assign(std::size_t(signature->width), 0.0f);
    lastSignature_ = std::move(signature);
    framesStitched_ = 1;

    ScrollingStitchUpdate update = report(ScrollingStitchOutcome::started(frameWidth_, frameHeight_));
    update.newTile = scaledImage(firstFrame, MaxWidth{config_.previewWidth});
    return update;
}

int ScrollingStitchEngine::bottomBandFor(int footer) const
{
    // On the first strip framesStitched_ is still 1 here, and append() has just settled the
    // session footer, so that value holds even when it is 0.
    if (sessionStaticBottom_ >= 1 || framesStitched_ == 1)
        return sessionStaticBottom_;
    // A footer still waiting for its confirmation stays out of the strips too:
    // cut into them it would show up in the middle of the page.
    return footer >= smallestLateFooter ? footer : 0;
}

// When the footer turns out taller than assumed, its extra rows sit at the end of the last strip.
// They are moved from there into uncoveredBottom_, which leaves the total height as it was: a band
// of 40 over an uncovered 0 turns a strip of 200 into 160 plus 40.
void ScrollingStitchEngine::uncoverFooterRows(int band, const QImage& frame)
{
    if (band <= uncoveredBottom_ || !lastStripFromReference_ || strips_.empty())
        return;
    StripRecord& last = strips_.back();
    const int rows = std::min(band - uncoveredBottom_, last.height);
    if (rows >= last.height) {
        strips_.pop_back();
        // The strip now at the end comes from an older frame, so a further call must not cut into
        // it.
        lastStripFromReference_ = false;
    } else {
        // If decoding or encoding fails, the function leaves before changing anything, so the
        // strip and the footer count still agree.
        const std::optional<QImage> decoded = decodePNG(last.pngData);
        if (!decoded)
            return;
        std::optional<QByteArray> kept = encodePNG(decoded->copy(0, 0, decoded->width(), last.height - rows));
        if (!kept)
            return;
        last = {std::move(*kept), last.height - rows};
    }
    uncoveredBottom_ += rows;
    // Those rows of the reference frame are the static band this frame shows too.
    if (std::optional<QByteArray> footer =
            encodePNG(frame.copy(0, frameHeight_ - uncoveredBottom_, frameWidth_, uncoveredBottom_)))
        lastFooterPNG_ = std::move(footer);
}

ScrollingStitchUpdate ScrollingStitchEngine::append(const QImage& frame)
{
    // Without a reference there is nothing to match, so the frame opens a new session.
    if (!lastSignature_ || !firstFramePNG_) {
        if (std::optional<ScrollingStitchUpdate> started = begin(frame))
            return *started;
        ScrollingStitchUpdate update;
        update.outcome = ScrollingStitchOutcome::invalidFrame();
        return update;
    }
    if (frame.width() != frameWidth_ || frame.height() != frameHeight_)
        return report(ScrollingStitchOutcome::invalidFrame());
    if (totalHeight() >= config_.maxHeightPixels)
        return report(ScrollingStitchOutcome::maxHeightReached(totalHeight()));

    std::optional<ScrollingFrameSignature> signature = makeSignature(frame, config_.signatureWidth);
    if (!signature || signature->width != lastSignature_->width || signature->height != lastSignature_->height)
        return report(ScrollingStitchOutcome::invalidFrame());
    if (scratchDiff_.size() != std::size_t(signature->width))
        scratchDiff_.assign(std::size_t(signature->width), 0.0f);

    ScrollFrameMatcher matcher(config_, scratchDiff_);
    const StaticBands bands = matcher.detectStaticBands(*lastSignature_, *signature);
    const bool firstStrip = framesStitched_ == 1;
    // A footer once settled stays out of the matching even when this frame pair shows a smaller
    // one.
    const int matchFooter = firstStrip ? bands.footer : std::max(sessionStaticBottom_, bands.footer);
    const ScrollMatch match = matcher.findScrollShift(*lastSignature_, *signature, bands.header, matchFooter);
    // Both exits come before any session state changes, so the next frame is compared with the
    // same reference.
    if (match.kind == ScrollMatch::Kind::unchanged)
        return report(ScrollingStitchOutcome::unchanged());
    if (match.kind == ScrollMatch::Kind::noMatch)
        return report(ScrollingStitchOutcome::noMatch());
    const int shift = match.shift;

    std::optional<QImage> replacementFirstTile;
    const int candidate = StitchRules::footerCandidate(config_, frameHeight_, bands.header, bands.footer);
    if (firstStrip) {
        // The first strip fixes how much of the first frame is cut. Cut and uncovered rows start
        // equal, so the total height does not move.
        sessionStaticBottom_ = std::max(candidate, 0);
        firstFrameCut_ = sessionStaticBottom_;
        uncoveredBottom_ = sessionStaticBottom_;
        if (candidate >= 1) {
            // The preview tile sent by begin() still shows the footer, so it is replaced by one
            // without it.
            if (const std::optional<QImage> first = decodePNG(*firstFramePNG_))
                replacementFirstTile = scaledImage(first->copy(0, 0, first->width(), frameHeight_ - sessionStaticBottom_),
                                                   MaxWidth{config_.previewWidth});
        }
    } else if (sessionStaticBottom_ == 0) {
        // Later on a footer is only looked for while none is settled.
        sessionStaticBottom_ = pendingFooter_.observe(bands.footer, candidate);
    }
    detectedStickyHeader_ = std::max(detectedStickyHeader_, bands.header);
    detectedStickyFooter_ =
        std::max(detectedStickyFooter_, sessionStaticBottom_ >= 1 ? sessionStaticBottom_ : bands.footer);

    // Only rows both frames show unchanged are taken out of the last strip.
    const int bottomBand = bottomBandFor(bands.footer);
    // The smaller value counts because a settled footer of 60 may show only 40 unchanged rows in
    // this frame.
    if (!firstStrip)
        uncoverFooterRows(std::min(bottomBand, bands.footer), frame);

    const int remaining = config_.maxHeightPixels - totalHeight();
    if (remaining < 1)
        return report(ScrollingStitchOutcome::maxHeightReached(totalHeight()));

    // Needs uncoveredBottom_ as the previous frame left it, which is why that field takes the new
    // band only after the strip is stored.
    const StitchRules::StripGeometry geometry =
        StitchRules::stripGeometry(frameHeight_, shift, bottomBand, uncoveredBottom_, remaining);
    if (geometry.height < 1)
        return report(ScrollingStitchOutcome::unchanged());

    const QImage strip = frame.copy(0, geometry.top, frameWidth_, geometry.height);
    std::optional<QByteArray> stripPNG = encodePNG(strip);
    if (strip.isNull() || !stripPNG)
        return report(ScrollingStitchOutcome::invalidFrame());
    std::optional<QImage> tile = scaledImage(strip, MaxWidth{config_.previewWidth});
    std::optional<QByteArray> footerPNG;
    if (bottomBand >= 1)
        footerPNG = encodePNG(frame.copy(0, frameHeight_ - bottomBand, frameWidth_, bottomBand));

    strips_.push_back({std::move(*stripPNG), geometry.height});
    // If encoding failed although there is a band, the earlier footer image is kept; it is dropped
    // only when there is no band at all.
    if (footerPNG)
        lastFooterPNG_ = std::move(footerPNG);
    else if (bottomBand == 0)
        lastFooterPNG_.reset();
    lastSignature_ = std::move(signature);
    ++framesStitched_;
    uncoveredBottom_ = bottomBand;
    lastStripFromReference_ = true;

    const int total = totalHeight();
    // Reaching the limit is reported even though this strip was added, and the update still
    // carries its tile.
    ScrollingStitchUpdate update = report(!geometry.cutShort && total < config_.maxHeightPixels
                                              ? ScrollingStitchOutcome::appended(geometry.height, total)
                                              : ScrollingStitchOutcome::maxHeightReached(total));
    update.newTile = std::move(tile);
    update.replacementFirstTile = std::move(replacementFirstTile);
    return update;
}

std::optional<QImage> ScrollingStitchEngine::compose(std::optional<int> maxHeight) const
{
    if (!firstFramePNG_ || frameWidth_ < 1 || frameHeight_ < 1)
        return std::nullopt;
    const int target = std::max(maxHeight.value_or(config_.maxHeightPixels), 128);

    // With no strips yet, the whole first frame is returned, only scaled down if it exceeds the
    // target.
    if (strips_.empty() && framesStitched_ == 1) {
        const std::optional<QImage> first = decodePNG(*firstFramePNG_);
        if (!first)
            return std::nullopt;
        return target < first->height() ? scaledImage(*first, MaxHeight{target}) : *first;
    }

    const int topHeight = std::max(frameHeight_ - firstFrameCut_, 1);
    int total = topHeight + uncoveredBottom_;
    for (const StripRecord& strip : strips_)
        total += strip.height;
    if (total <= 0)
        return std::nullopt;
    // The page is only ever shrunk: 4000 rows with a target of 1000 give 0.25, and a width of 800
    // becomes 200.
    const double scale = std::min(double(target) / total, 1.0);
    const QSize size(std::max(int(std::lround(scale * frameWidth_)), 1), std::max(int(std::lround(scale * total)), 1));

    std::optional<QImage> page = makeCanvas(size);
    if (!page)
        return std::nullopt;
    QPainter painter(&*page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 0.999);

    // Each piece keeps its place even when one cannot be decoded (its band stays blank).
    double y = 0;
    const auto draw = [&](const std::optional<QByteArray>& png, int rows, bool topRowsOnly) {
        if (png) {
            if (std::optional<QImage> piece = decodePNG(*png)) {
                // The stored first frame is still complete, so its cut rows are left off here.
                if (topRowsOnly && piece->height() > rows)
                    *piece = piece->copy(0, 0, piece->width(), rows);
                painter.drawImage(QRectF(0, y, size.width(), scale * rows), *piece);
            }
        }
        // The position stays fractional, so rounding errors do not add up over many strips.
        y += scale * rows;
    };
    draw(firstFramePNG_, topHeight, true);
    for (const StripRecord& strip : strips_)
        draw(strip.pngData, strip.height, false);
    if (uncoveredBottom_ > 0)
        draw(lastFooterPNG_, uncoveredBottom_, false);
    // The painter has to let go of the page before it is returned.
    painter.end();
    return page;
}
