/*
 * Draws the editor's timeline and turns mouse gestures on it into edits of the project. The
 * project, selection and duration are read through callbacks, and attach wires those to an
 * editor's document and selection. A change signal comes back through projectDidChange or
 * selectionDidChange, which fit the block widgets, header and cached track images to the new
 * state. While a trim handle is dragged, just a pending offset in seconds changes here; on
 * release, a changed copy of the project goes out through setProject. Blocks report finished moves
 * the same way, so the document stays the one source of what is shown.
 */
#include "video/editor/StudioTimelineView.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/StatusColors.h"
#include "video/editor/PlayheadClock.h"
#include "video/editor/TimelineDrawing.h"
#include "video/editor/TimelineSegmentBlock.h"
#include "video/editor/VideoEditDocument.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double outerCornerRadius = 8;
constexpr double outerPadding = 10;
constexpr int outerSpacing = 6;
constexpr int headerSpacing = 8;
constexpr int rowSpacing = 8;
constexpr double labelColumnBaseWidth = 72;
constexpr double trackLabelFontSize = 10;
constexpr double rulerFontSize = 9;
constexpr double audioCornerRadius = 5;
constexpr double segmentCornerRadius = 4;
constexpr double zoomBlockHeight = 18;
constexpr double maskBlockHeight = 18;
constexpr double captionBlockHeight = 16;
// Pixels the pointer must travel from the press before a trim drag counts, so a plain click on a
// handle edits nothing.
constexpr double trimDragDistance = 1;
// A block keeps its minimum width at the track's very end, so it may reach this far past it;
// the track area spans that much more than the track, over the panel's padding and the gutter.
constexpr double blockOverhang = TimelineSegmentBlock::minWidth;
static_assert(outerPadding + StudioTimelineView::rightGutter >= blockOverhang);

// Order from top to bottom, used as the index for trackTop. Captions come last, so hiding them
// moves no other track.
enum TrackIndex { rulerTrack, audioTrack, zoomTrack, masksTrack, captionsTrack };

// Used both to fill the rounded bands and as a clip path for what is drawn inside them.
QPainterPath roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// Pairs a project element's id with what its block should show, so syncTrack can match entries to
// the widgets it already has.
struct StudioTimelineView::BlockEntry {
    QUuid id;
    TimelineSegmentBlock::Element element;
};

// The column of tracks. Its look is kept as an image: the ruler, track
// backgrounds and waveforms in one layer, the trim dimming, window and handles
// laid over a copy of it; a paint only copies that image, so the moving needle
// costs no drawing.
class StudioTimelineView::TrackArea : public QWidget {
public:
    explicit TrackArea(StudioTimelineView& timeline) : QWidget(&timeline), timeline_(timeline) {}

    // For changes to the ruler, bands, waveforms or colours. The composed image starts as a copy
    // of the base, so it has to go stale along with it.
    void invalidateBase()
    {
        baseValid_ = false;
        composedValid_ = false;
        update();
    }
    // For changes of the trim alone: the base layer with its waveforms is kept. Just the audio
    // track's rectangle is repainted, so whatever compose draws has to stay inside it.
    void invalidateTrim()
    {
        composedValid_ = false;
        update(timeline_.audioTrackRect().toAlignedRect());
    }
    // Counts runs of renderBase and compose, not paints; a paint that just copies the finished
    // image leaves it unchanged.
    int drawCount() const { return drawCount_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        if (!baseValid_ || base_.deviceIndependentSize().toSize() != size() || base_.devicePixelRatio() != ratio)
            renderBase();
        if (!composedValid_)
            compose();
        QPainter painter(this);
        painter.drawPixmap(0, 0, composed_);
    }

    // Block and needle positions are computed from the track width, so a new size needs a new
    // layout as well as new images.
    void resizeEvent(QResizeEvent*) override
    {
        baseValid_ = false;
        composedValid_ = false;
        timeline_.layoutTracks();
    }

    // Colours are baked into the cached images, so a new palette or colour scheme shows up only
    // after both layers are drawn again.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            invalidateBase();
        QWidget::changeEvent(event);
    }

    // Decides once, at the press, what the whole drag will do. Later moves follow gesture_ and not
    // the pointer's place, so a scrub goes on when the pointer leaves the ruler.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const QPointF at = event->position();
        // Travel is measured in screen coordinates from this point, which keeps it independent of
        // the widget's own position.
        pressGlobal_ = event->globalPosition();
        trimDragActive_ = false;
        // The right handle is tested first, so where a very short trim window makes the two
        // overlap, the press takes the right one.
        if (timeline_.trimHandleRect(true).contains(at))
            gesture_ = Gesture::rightTrim;
        else if (timeline_.trimHandleRect(false).contains(at))
            gesture_ = Gesture::leftTrim;
        else if (timeline_.rulerRect().contains(at))
            gesture_ = Gesture::scrub;
        else
            gesture_ = Gesture::none;
        if (gesture_ == Gesture::scrub)
            scrub(at.x());
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (gesture_ == Gesture::scrub) {
            scrub(event->position().x());
            return;
        }
        if (gesture_ == Gesture::leftTrim || gesture_ == Gesture::rightTrim)
            trimMoved(event->globalPosition(), false);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The release sends the last position with ended set, and that is what writes the trim to
        // the project. The gesture is cleared afterwards because trimMoved still reads it to tell
        // left from right.
        if (gesture_ == Gesture::leftTrim || gesture_ == Gesture::rightTrim)
            trimMoved(event->globalPosition(), true);
        gesture_ = Gesture::none;
    }

private:
    enum class Gesture { none, scrub, leftTrim, rightTrim };

    void scrub(double x)
    {
        const double time = TimelineDrawing::timeAt(x, timeline_.trackWidth(), timeline_.bindings_.totalDuration());
        if (timeline_.bindings_.onSeekSourceTime)
            timeline_.bindings_.onSeekSourceTime(time);
    }

    // Turns pointer travel into seconds and hands it to trimDragged. The offset is counted from
    // the press, not from the previous move, so each call replaces the last one and no rounding
    // adds up.
    void trimMoved(QPointF global, bool ended)
    {
        const QPointF translation = global - pressGlobal_;
        // Travel in any direction starts the drag, though only the horizontal part moves the trim.
        // Once started it stays active, so the handle can be brought back to where it began.
        if (!trimDragActive_ && std::hypot(translation.x(), translation.y()) >= trimDragDistance)
            trimDragActive_ = true;
        if (!trimDragActive_)
            return;
        // Pixels become a share of the track, then seconds of the axis: 50 pixels on a track 500
        // wide with an axis of 20 seconds give 2 seconds. trackWidth is at least 1, so the
        // division is defined.
        const double delta = translation.x() / timeline_.trackWidth()
            * TimelineDrawing::axisLength(timeline_.bindings_.totalDuration());
        timeline_.trimDragged(gesture_ == Gesture::rightTrim, delta, ended);
    }

    void renderBase()
    {
        ++drawCount_;
        const qreal ratio = devicePixelRatioF();
        // The pixmap is allocated in device pixels, then told its ratio so that drawing can use
        // widget coordinates: a 600 by 150 area at ratio 2 gets 1200 by 300 pixels.
        base_ = QPixmap(size() * ratio);
        base_.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, so it is cleared first; transparent lets the panel
        // behind show between the tracks.
        base_.fill(Qt::transparent);
        QPainter painter(&base_);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = timeline_.trackWidth();
        const double scale = timeline_.themeManager_.fontScale();
        const QColor secondary = StudioControlColors::secondaryOf(*this);
        const QColor trackFill = withAlpha(StudioControlColors::primaryOf(*this), 0.05);

        // Ruler: ticks at equal parts of the recording, a time beside each but the last.
        const QRectF ruler = timeline_.rulerRect();
        const double h = ruler.height();
        const double textSize = timeline_.scaled(rulerFontSize);
        const QFont font = studioCustomFont(rulerFontSize, QFont::Medium, StudioFontDesign::monospaced, false, scale);
        painter.setFont(font);
        // Centres the text in the height left after 4 pixels kept for the ticks, but at least 1
        // pixel down. A ruler 18 high with text of 9 gives 2.5; one 14 high gives 0.5, which is
        // raised to 1.
        const double labelTop = std::max((h - 4 - textSize) / 2, 1.0);
        const QPen tickPen(withAlpha(secondary, 0.45), 1);
        for (const TimelineDrawing::RulerTick& tick : TimelineDrawing::rulerTicks(w, timeline_.bindings_.totalDuration())) {
            painter.setPen(tickPen);
            painter.drawLine(QPointF(tick.x, h - 5), QPointF(tick.x, h));
            if (!tick.labelSeconds)
                continue;
            painter.setPen(secondary);
            // The box starts 3 pixels right of the tick and is as wide as the whole track, so a
            // label is never wrapped or cut by it, whatever the font size.
            painter.drawText(QRectF(tick.x + 3, labelTop, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             timeline_.bindings_.formatClock(*tick.labelSeconds));
        }

        const QRectF audio = timeline_.audioTrackRect();
        painter.fillPath(roundedRect(audio, audioCornerRadius), trackFill);
        // The caption band is left out while the project has no captions, in step with the shorter
        // height that projectDidChange gives the area.
        for (int index : {zoomTrack, masksTrack, captionsTrack}) {
            if (index == captionsTrack && !timeline_.showsCaptionTrack())
                continue;
            const double height = index == captionsTrack ? captionTrackHeight : segmentTrackHeight;
            painter.fillPath(roundedRect(QRectF(0, timeline_.trackTop(index), w, height), segmentCornerRadius),
                             trackFill);
        }

        // paintWaveforms is given a size and no position, so the painter's origin moves to the
        // band's corner. The clip is set before the move, as it is in area coordinates, and
        // restore drops both.
        painter.save();
        painter.setClipPath(roundedRect(audio, audioCornerRadius));
        painter.translate(audio.topLeft());
        const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
        TimelineDrawing::paintWaveforms(painter, audio.size(), timeline_.systemWaveform_, timeline_.micWaveform_,
                                        StatusColors::purple(scheme), StatusColors::cyan(scheme));
        painter.restore();
        baseValid_ = true;
    }

    void compose()
    {
        ++drawCount_;
        // The pixmap's data is shared until the painter opens on the copy, which then detaches, so
        // the trim is never drawn into base_.
        composed_ = base_;
        QPainter painter(&composed_);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF audio = timeline_.audioTrackRect();
        const double w = audio.width();
        const double axis = TimelineDrawing::axisLength(timeline_.bindings_.totalDuration());
        // Seconds to pixels: on a track 500 wide with an axis of 20 seconds, a trim from 5 to 15
        // gives 125 and 375, and the parts 0 to 125 and 375 to 500 are dimmed.
        const double xS = timeline_.shownTrimStart() / axis * w;
        const double xE = timeline_.shownTrimEnd() / axis * w;
        const QColor dim = withAlpha(Qt::black, 0.48);
        painter.save();
        painter.setClipPath(roundedRect(audio, audioCornerRadius));
        // An edge within half a pixel of the track's end counts as untrimmed, which avoids a faint
        // sliver of dimming from rounding.
        if (xS > 0.5)
            painter.fillRect(QRectF(0, audio.top(), xS, audio.height()), dim);
        if (xE < w - 0.5)
            painter.fillRect(QRectF(xE, audio.top(), w - xE, audio.height()), dim);
        painter.restore();

        const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
        const QColor yellow = StatusColors::yellow(scheme);
        constexpr double windowLine = 1.5;
        painter.setPen(QPen(withAlpha(yellow, 0.85), windowLine, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        // The window is drawn at least 8 pixels wide, so it stays visible when the trim leaves
        // almost nothing.
        const QRectF window(xS, audio.top(), std::max(xE - xS, 8.0), audio.height());
        // A stroke is centred on its path, so the path is pulled in by half the line, 0.75, to
        // keep the line inside the window. The corner radius shrinks with it, from 4 to 3.25.
        const double inset = windowLine / 2;
        painter.drawRoundedRect(window.adjusted(inset, inset, -inset, -inset), 4 - inset, 4 - inset);

        painter.setPen(Qt::NoPen);
        for (bool right : {false, true}) {
            const QRectF handle = timeline_.trimHandleRect(right);
            painter.setBrush(yellow);
            painter.drawRoundedRect(handle, 3, 3);
            painter.setBrush(withAlpha(Qt::black, 0.45));
            // The dark grip is 2 by 14 pixels, so stepping back by 1 and 7 from the handle's
            // centre centres it.
            painter.drawRoundedRect(QRectF(handle.center() - QPointF(1, 7), QSizeF(2, 14)), 1, 1);
        }
        composedValid_ = true;
    }

    StudioTimelineView& timeline_;
    QPixmap base_;
    QPixmap composed_;
    bool baseValid_ = false;
    bool composedValid_ = false;
    int drawCount_ = 0;
    Gesture gesture_ = Gesture::none;
    QPointF pressGlobal_;
    bool trimDragActive_ = false;
};

// Builds the widgets first and fills them last: applyFontScale, retranslate and projectDidChange
// all reach the labels, the track area and the needle, so these must exist before the calls at the
// end.
StudioTimelineView::StudioTimelineView(PlayheadClock& playhead, Bindings bindings, ThemeManager& themeManager,
                                       LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), playhead_(playhead), bindings_(std::move(bindings)), themeManager_(themeManager), l10n_(l10n)
{
    auto* root = new QVBoxLayout(this);
    // There is no right margin because the track area runs to the widget's edge, leaving room for
    // blocks that overhang the track's end.
    root->setContentsMargins(int(outerPadding), int(outerPadding), 0, int(outerPadding));
    root->setSpacing(outerSpacing);

    auto* header = new QHBoxLayout;
    // The track ends blockOverhang short of the widget's right edge, so this margin lines the
    // header up with it.
    header->setContentsMargins(0, 0, int(blockOverhang), 0);
    header->setSpacing(headerSpacing);
    trimLabel_ = new QLabel(this);
    hintLabel_ = new QLabel(this);
    hintLabel_->setWordWrap(true);
    hintLabel_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    hintLabel_->setForegroundRole(QPalette::PlaceholderText);
    hintLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->addWidget(trimLabel_, 0, Qt::AlignTop);
    header->addSpacing(headerSpacing);
    header->addWidget(hintLabel_, 1);
    root->addLayout(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(rowSpacing);
    labelColumn_ = new QWidget(this);
    auto* labels = new QVBoxLayout(labelColumn_);
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(int(trackSpacing));
    // An empty label as high as the ruler. With the same spacing and heights as the tracks, it
    // keeps each name level with its track.
    rulerSpacer_ = new QLabel(labelColumn_);
    labels->addWidget(rulerSpacer_);
    const auto trackLabel = [&](double height) {
        auto* label = new QLabel(labelColumn_);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setFixedHeight(int(height));
        labels->addWidget(label);
        return label;
    };
    audioLabel_ = trackLabel(audioTrackHeight);
    zoomLabel_ = trackLabel(segmentTrackHeight);
    masksLabel_ = trackLabel(segmentTrackHeight);
    captionsLabel_ = trackLabel(captionTrackHeight);
    labels->addStretch(1);
    row->addWidget(labelColumn_, 0, Qt::AlignTop);

    trackArea_ = new TrackArea(*this);
    trackArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    trackArea_->setFixedHeight(trackAreaHeight);
    row->addWidget(trackArea_, 1, Qt::AlignTop);
    root->addLayout(row);

    // The needle is a child of the track area, like the blocks, so it shares their coordinates and
    // syncBlocks has to raise it above them.
    needle_ = new TimelinePlayheadNeedle(playhead_, trackArea_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(&themeManager_, &ThemeManager::fontSizeChanged, this, &StudioTimelineView::applyFontScale);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &StudioTimelineView::retranslate);
    applyFontScale();
    retranslate();
    projectDidChange();
}

StudioTimelineView::~StudioTimelineView() = default;

// Builds a timeline bound to one editor. The callbacks keep plain pointers to the document and
// selection, so both must outlive the timeline; the VideoEditorParts value itself is not kept. The
// connections end with the timeline, as it is their receiver or context.
StudioTimelineView* StudioTimelineView::attach(const VideoEditorParts& editor,
                                               std::function<void(double)> seekSourceTime, QWidget* parent)
{
    VideoEditDocument* document = &editor.document;
    VideoEditSelection* selection = &editor.selection;
    Bindings bindings;
    // The written return type passes a reference on; without it the lambda would return a copy of
    // the project.
    bindings.project = [document]() -> const VideoEditProject& { return document->project(); };
    bindings.setProject = [document](const VideoEditProject& project) { document->setProject(project); };
    bindings.selectedZoomID = [selection] { return selection->selectedZoomID(); };
    bindings.setSelectedZoomID = [selection](std::optional<QUuid> id) { selection->setSelectedZoomID(id); };
    bindings.selectedMaskID = [selection] { return selection->selectedMaskID(); };
    bindings.setSelectedMaskID = [selection](std::optional<QUuid> id) { selection->setSelectedMaskID(id); };
    bindings.setInspectorTab = [selection](InspectorTab tab) { selection->setInspectorTab(tab); };
    bindings.totalDuration = [document] { return document->totalDuration(); };
    bindings.formatClock = &formatClock;
    bindings.onSeekSourceTime = std::move(seekSourceTime);
    auto* timeline = new StudioTimelineView(editor.playhead, std::move(bindings), ThemeManager::shared(),
                                            LocalizationCenter::shared(), parent);
    connect(document, &VideoEditDocument::projectChanged, timeline, &StudioTimelineView::projectDidChange);
    connect(selection, &VideoEditSelection::selectionChanged, timeline, &StudioTimelineView::selectionDidChange);
    connect(document, &VideoEditDocument::waveformsChanged, timeline,
            [timeline, document] { timeline->setWaveforms(document->systemWaveform(), document->micWaveform()); });
    // Waveforms loaded before the connection was made send no further signal, so the current ones
    // are fetched once here.
    timeline->setWaveforms(document->systemWaveform(), document->micWaveform());
    return timeline;
}

double StudioTimelineView::scaled(double base) const { return studioFontSize(base, themeManager_.fontScale()); }

// Besides the fonts, this resizes the label column and the ruler. A taller ruler pushes down the
// tracks below it, so the blocks are laid out again and the base image is redrawn.
void StudioTimelineView::applyFontScale()
{
    const double scale = themeManager_.fontScale();
    trimLabel_->setFont(studioFont(StudioTextStyle::micro, scale, std::nullopt, std::nullopt, true));
    const QFont hintFont = studioFont(StudioTextStyle::micro, scale);
    hintLabel_->setFont(hintFont);
    // Room for two lines of the hint, rounded up so the second is not cut: a line spacing of 13.4
    // gives 26.8, so 27.
    hintLabel_->setMaximumHeight(int(std::ceil(QFontMetricsF(hintFont).lineSpacing() * 2)));
    const QFont labelFont = studioCustomFont(trackLabelFontSize, QFont::DemiBold, StudioFontDesign::standard, false, scale);
    for (QLabel* label : {audioLabel_, zoomLabel_, masksLabel_, captionsLabel_})
        label->setFont(labelFont);
    labelColumn_->setFixedWidth(int(std::lround(scaled(labelColumnBaseWidth))));
    rulerSpacer_->setFixedHeight(int(std::lround(scaled(rulerBaseHeight))));
    layoutTracks();
    for (const BlockTrack& track : blockTracks_) {
        for (TimelineSegmentBlock* block : track.inOrder)
            block->refreshLook();
    }
    trackArea_->invalidateBase();
}

// The trim text is built from a translated pattern and mask blocks carry translated labels, so
// both are made again along with the fixed texts.
void StudioTimelineView::retranslate()
{
    audioLabel_->setText(l10n_.localized(QStringLiteral("Audio")));
    zoomLabel_->setText(l10n_.localized(QStringLiteral("Zoom")));
    masksLabel_->setText(l10n_.localized(QStringLiteral("Masks")));
    captionsLabel_->setText(l10n_.localized(QStringLiteral("Captions")));
    hintLabel_->setText(
        l10n_.localized(QStringLiteral("Drag blocks to move · Drag edges to resize · Click ruler to scrub")));
    refreshHeader();
    syncBlocks();
}

// The stored start combined with the offset of a drag in progress. The offset is zero at rest, so
// header, window and handles can use this at any time.
double StudioTimelineView::shownTrimStart() const
{
    const VideoEditProject& project = bindings_.project();
    return TimelineDrawing::trimStartAfter(project.trimStart, project.trimEnd, trimLeftDeltaSeconds_);
}

// Works from the shown start and not the stored one, so the end is fitted to a left handle that is
// still being dragged.
double StudioTimelineView::shownTrimEnd() const
{
    return TimelineDrawing::trimEndAfter(shownTrimStart(), bindings_.project().trimEnd, trimRightDeltaSeconds_,
                                         bindings_.totalDuration());
}

QString StudioTimelineView::trimText() const { return trimLabel_->text(); }

void StudioTimelineView::refreshHeader()
{
    trimLabel_->setText(formatText(l10n_.localized(QStringLiteral("Trim: %@ – %@")),
                                   {bindings_.formatClock(shownTrimStart()), bindings_.formatClock(shownTrimEnd())}));
}

QWidget& StudioTimelineView::trackArea() const { return *trackArea_; }

// Width that stands for the whole time axis, without the overhang at the right: an area of 600
// with an overhang of, say, 12 gives 588. The floor of 1 keeps divisions by it defined before the
// first layout.
double StudioTimelineView::trackWidth() const { return std::max(trackArea_->width() - blockOverhang, 1.0); }

// Adds up the heights and gaps above the given track. With a ruler of 18, audio of 40 and gaps of
// 4, the zoom track starts at 18 + 4 + 40 + 4 = 66. The index must be from 0 to 4: captions, at 4,
// use all four heights, and nothing lies below them to need a fifth.
double StudioTimelineView::trackTop(int index) const
{
    const std::array<double, 4> heights{scaled(rulerBaseHeight), audioTrackHeight, segmentTrackHeight,
                                        segmentTrackHeight};
    double top = 0;
    for (int i = 0; i < index; ++i)
        top += heights[size_t(i)] + trackSpacing;
    return top;
}

QRectF StudioTimelineView::rulerRect() const { return {0, 0, trackWidth(), scaled(rulerBaseHeight)}; }

QRectF StudioTimelineView::audioTrackRect() const { return {0, trackTop(audioTrack), trackWidth(), audioTrackHeight}; }

// Serves both drawing and hit testing, so a handle is grabbed exactly where it is seen.
QRectF StudioTimelineView::trimHandleRect(bool right) const
{
    const double w = trackWidth();
    const double axis = TimelineDrawing::axisLength(bindings_.totalDuration());
    const double edge = (right ? shownTrimEnd() : shownTrimStart()) / axis * w;
    // Centres the handle on its edge but keeps it on the track. On a track 500 wide with a handle
    // of 10, an edge at 0 gives 0 instead of -5, and an edge at 500 gives 490 instead of 495. The
    // outer max wins when the track is narrower than the handle.
    const double left = std::max(std::min(edge - trimHandleWidth / 2, w - trimHandleWidth), 0.0);
    const QRectF audio = audioTrackRect();
    return {left, audio.top() + (audio.height() - trimHandleHeight) / 2, trimHandleWidth, trimHandleHeight};
}

bool StudioTimelineView::showsCaptionTrack() const { return !bindings_.project().captions.isEmpty(); }

QList<TimelineSegmentBlock*> StudioTimelineView::zoomBlocks() const
{
    return blockTracks_[size_t(SegmentTrack::zoom)].inOrder;
}

QList<TimelineSegmentBlock*> StudioTimelineView::maskBlocks() const
{
    return blockTracks_[size_t(SegmentTrack::masks)].inOrder;
}

QList<TimelineSegmentBlock*> StudioTimelineView::captionBlocks() const
{
    return blockTracks_[size_t(SegmentTrack::captions)].inOrder;
}

TimelinePlayheadNeedle& StudioTimelineView::needle() const { return *needle_; }

// Sums the draws of the track area and of the blocks now shown. A removed block takes its count
// with it, so the total can go down.
int StudioTimelineView::contentDrawCount() const
{
    int count = trackArea_->drawCount();
    for (const BlockTrack& track : blockTracks_) {
        for (const TimelineSegmentBlock* block : track.inOrder)
            count += block->drawCount();
    }
    return count;
}

void StudioTimelineView::projectDidChange()
{
    // The ruler's times follow the recording's length, known once it has loaded.
    if (const double total = bindings_.totalDuration(); total != drawnTotalDuration_) {
        // Remembered so that ordinary edits, which leave the length alone, do not redraw the ruler
        // and waveforms.
        drawnTotalDuration_ = total;
        trackArea_->invalidateBase();
    }
    const bool captions = showsCaptionTrack();
    captionsLabel_->setVisible(captions);
    const int height = captions ? trackAreaHeightWithCaptions : trackAreaHeight;
    // The height is settled before layoutTracks below, which copies it to the needle.
    if (trackArea_->height() != height) {
        trackArea_->setFixedHeight(height);
        trackArea_->invalidateBase();
    }
    refreshHeader();
    layoutTracks();
    trackArea_->invalidateTrim();
}

void StudioTimelineView::selectionDidChange() { syncBlocks(); }

void StudioTimelineView::setWaveforms(AudioWaveform system, AudioWaveform mic)
{
    systemWaveform_ = std::move(system);
    micWaveform_ = std::move(mic);
    trackArea_->invalidateBase();
}

// Run after anything that moves or scales the tracks: a resize, a font change or a project change.
// The needle gets the same track width as the blocks, so both place a time at the same x.
void StudioTimelineView::layoutTracks()
{
    const VideoEditProject& project = bindings_.project();
    needle_->setFixedHeight(trackArea_->height());
    needle_->setTimeline(bindings_.totalDuration(), project.trimStart, project.playbackSpeed, trackWidth());
    syncBlocks();
}

// Describes every block anew from the project and selection, then lets syncTrack fit the widgets
// to that. It holds no memory of what changed, so it can be called after any change.
void StudioTimelineView::syncBlocks()
{
    const VideoEditProject& project = bindings_.project();
    const double total = TimelineDrawing::axisLength(bindings_.totalDuration());
    const double w = trackWidth();
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
    const auto element = [&](double start, double end, QString label, QColor color, bool selected, double minLength,
                             double height) {
        return TimelineSegmentBlock::Element{start, end, total, w, std::move(label), std::move(color),
                                             selected, minLength, height};
    };

    QList<BlockEntry> zooms;
    // With nothing selected the optional is empty and equals no id, so no block is marked.
    const std::optional<QUuid> zoomID = bindings_.selectedZoomID();
    for (const ZoomSegment& zoom : project.zoomSegments) {
        // One decimal is always shown: a scale of 2 reads 2.0×.
        zooms.append({zoom.id, element(zoom.start, zoom.end, QString::number(zoom.scale, 'f', 1) + QStringLiteral("×"),
                                       StatusColors::purple(scheme), zoomID == zoom.id, zoomMinLength,
                                       zoomBlockHeight)});
    }
    QList<BlockEntry> masks;
    const std::optional<QUuid> maskID = bindings_.selectedMaskID();
    for (const VideoMaskSegment& mask : project.masks) {
        const QString label = l10n_.localized(mask.label.isEmpty() ? maskKindTitle(mask.kind) : mask.label);
        const QColor color = mask.kind == VideoMaskSegment::Kind::spotlight ? StatusColors::indigo(scheme)
                                                                            : StatusColors::orange(scheme);
        masks.append({mask.id, element(mask.start, mask.end, label, color, maskID == mask.id, maskMinLength,
                                       maskBlockHeight)});
    }
    QList<BlockEntry> captions;
    for (const CaptionCue& cue : project.captions) {
        // Captions have no selection in the bindings, so their blocks are never marked as
        // selected.
        captions.append({cue.id, element(cue.start, cue.end, cue.text, StatusColors::teal(scheme), false,
                                         captionMinLength, captionBlockHeight)});
    }
    syncTrack(SegmentTrack::zoom, zooms, trackTop(zoomTrack), segmentTrackHeight);
    syncTrack(SegmentTrack::masks, masks, trackTop(masksTrack), segmentTrackHeight);
    syncTrack(SegmentTrack::captions, captions, trackTop(captionsTrack), captionTrackHeight);
    // syncTrack raises each block it handles, which would leave the needle beneath them.
    needle_->raise();
}

// Fits one track's widgets to the entries, reusing a block with the same id so that it survives an
// edit. With blocks A and B and entries B and C, B is taken from byID and updated, C is created,
// and A, left behind in byID, is removed.
void StudioTimelineView::syncTrack(SegmentTrack track, const QList<BlockEntry>& entries, double top, double height)
{
    BlockTrack& blocks = blockTracks_[size_t(track)];
    QHash<QUuid, TimelineSegmentBlock*> kept;
    QList<TimelineSegmentBlock*> order;
    for (const BlockEntry& entry : entries) {
        TimelineSegmentBlock* block = kept.value(entry.id);
        if (block) // a repeated id: one block, the later element
            order.removeOne(block);
        if (!block)
            block = blocks.byID.take(entry.id);
        if (!block) {
            block = new TimelineSegmentBlock(themeManager_, trackArea_);
            // The id is captured by value because entry is gone once this call returns, while the
            // callback lives as long as the block.
            block->onSelect = [this, track, id = entry.id] { blockTapped(track, id); };
            block->onCommit = [this, track, id = entry.id](double start, double end) {
                blockCommitted(track, id, start, end);
            };
            // A child widget created after its parent is visible stays hidden until it is shown.
            block->show();
        }
        block->setElement(entry.element, top, height);
        // Raising each in turn stacks the blocks in the project's order, so a later element lies
        // over an earlier one where they overlap.
        block->raise();
        kept.insert(entry.id, block);
        order.append(block);
    }
    // Blocks of elements that are gone; one may be handling the event that removed it.
    for (TimelineSegmentBlock* gone : std::as_const(blocks.byID)) {
        gone->hide();
        gone->deleteLater();
    }
    // Replaces the map only after the loop above, which relies on byID holding just the blocks
    // that no entry claimed.
    blocks.byID = std::move(kept);
    blocks.inOrder = std::move(order);
}

// Selects the tapped element and opens its inspector tab. A caption has no selection to set, so
// the playhead goes to its start instead; if the cue is no longer in the project, just the tab
// changes.
void StudioTimelineView::blockTapped(SegmentTrack track, const QUuid& id)
{
    switch (track) {
    case SegmentTrack::zoom:
        bindings_.setSelectedZoomID(id);
        bindings_.setInspectorTab(InspectorTab::zoom);
        return;
    case SegmentTrack::masks:
        bindings_.setSelectedMaskID(id);
        bindings_.setInspectorTab(InspectorTab::masks);
        return;
    case SegmentTrack::captions: {
        bindings_.setInspectorTab(InspectorTab::captions);
        const QList<CaptionCue>& cues = bindings_.project().captions;
        const auto cue = std::find_if(cues.begin(), cues.end(), [&](const CaptionCue& c) { return c.id == id; });
        if (cue != cues.end())
            bindings_.onSeekSourceTime(cue->start);
        return;
    }
    }
}

namespace {

// Moves the element with that id; false when the array no longer has it.
template <typename Element>
bool moveElement(QList<Element>& elements, const QUuid& id, double start, double end)
{
    // The list belongs to the caller's copy of the project, and begin on a non-const list detaches
    // it, so the document's own list is untouched until setProject.
    const auto it = std::find_if(elements.begin(), elements.end(), [&](const Element& e) { return e.id == id; });
    if (it == elements.end())
        return false;
    it->start = start;
    it->end = end;
    return true;
}

} // namespace

// Writes a finished move or resize as one project change. If the element has gone in the meantime,
// nothing is written or selected. The id may live in the callback of a block that setProject
// causes to be dropped; syncTrack's deleteLater keeps it valid for the selection that follows.
void StudioTimelineView::blockCommitted(SegmentTrack track, const QUuid& id, double start, double end)
{
    VideoEditProject project = bindings_.project();
    switch (track) {
    case SegmentTrack::zoom:
        if (!moveElement(project.zoomSegments, id, start, end))
            return;
        bindings_.setProject(project);
        bindings_.setSelectedZoomID(id);
        return;
    case SegmentTrack::masks:
        if (!moveElement(project.masks, id, start, end))
            return;
        bindings_.setProject(project);
        bindings_.setSelectedMaskID(id);
        return;
    case SegmentTrack::captions:
        if (moveElement(project.captions, id, start, end))
            bindings_.setProject(project);
        return;
    }
}

// During the drag just the offset is kept and the trim redrawn, so the document gets one change
// per drag and not one per mouse move. The final call turns the offset into a new start or end.
void StudioTimelineView::trimDragged(bool right, double deltaSeconds, bool ended)
{
    if (!ended) {
        (right ? trimRightDeltaSeconds_ : trimLeftDeltaSeconds_) = deltaSeconds;
        refreshHeader();
        trackArea_->invalidateTrim();
        return;
    }
    // Cleared before setProject, whose change signal redraws the trim through shownTrimStart and
    // shownTrimEnd; an offset left in place would be applied on top of the new value.
    trimLeftDeltaSeconds_ = 0;
    trimRightDeltaSeconds_ = 0;
    VideoEditProject project = bindings_.project();
    if (right)
        project.trimEnd =
            TimelineDrawing::trimEndAfter(project.trimStart, project.trimEnd, deltaSeconds, bindings_.totalDuration());
    else
        project.trimStart = TimelineDrawing::trimStartAfter(project.trimStart, project.trimEnd, deltaSeconds);
    bindings_.setProject(project);
    // An unchanged project sends no change; the handle still returns to rest.
    refreshHeader();
    trackArea_->invalidateTrim();
}

// The track area redraws its own images on a palette change; the blocks get their colours from
// here, inside their elements.
void StudioTimelineView::changeEvent(QEvent* event)
{
    // Block colours follow the colour scheme.
    if (event->type() == QEvent::PaletteChange)
        syncBlocks();
    QWidget::changeEvent(event);
}

void StudioTimelineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The panel stops short of the widget's right edge by the gutter, which stays unpainted so a
    // block at the track's end can reach over it.
    const QRectF panel = QRectF(rect()).adjusted(0, 0, -rightGutter, 0);
    painter.fillPath(roundedRect(panel, outerCornerRadius), withAlpha(palette().color(QPalette::Base), 0.5));
}
