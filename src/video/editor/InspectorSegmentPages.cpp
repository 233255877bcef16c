/*
 * Builds the Zoom and Masks tabs: a toolbar, a card for the selected segment and, for masks, a
 * list of them all. Controls are bound to single fields of a segment by its id, so they keep no
 * pointers into the project's lists. Updates take two paths. A change of structure, such as
 * another selection, alters the text given to rebuildWhenChanges, while a changed value is shown
 * by the refresh functions in the existing widgets. Whatever decides which widgets exist therefore
 * has to be part of that text.
 */
#include "video/editor/InspectorSegmentPages.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/StatusColors.h"
#include "video/editor/InspectorPageParts.h"
#include "video/editor/InspectorRows.h"
#include "video/editor/SegmentFieldBinding.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoEditActions.h"
#include "video/editor/VideoEditDocument.h"
#include "video/editor/VideoEditSelection.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace InspectorSegmentPages {

// Gives the limits for Start and End, which normally keep them 0.25 s apart. For a segment from 2
// to 5 in a recording of 10 s, Start may run from 0 to 4.75 and End from 2.25 to 10. Neither range
// may turn out reversed, because the slider row passes its limits to std::clamp, which needs the
// minimum to be no greater than the maximum.
TimeRanges timeRanges(double start, double end, double totalDuration)
{
    // A recording of unknown or very short length counts as 0.5 s, which leaves room for both
    // ranges.
    const double duration = std::max(totalDuration, 0.5);
    // The floor of 0.05 wins over the other limits. For an end of 0.1 the first term is -0.15, and
    // the maximum becomes 0.05 instead of falling below the range's 0.
    const double startMax = std::max(std::min(end - 0.25, duration - 0.1), 0.05);
    // The cap leaves End at least 0.05 s of travel. With a start of 9.9 in 10 s, 10.15 would lie
    // past the recording, so the minimum is 9.95.
    const double endMin = std::min(std::max(start + 0.25, 0.05), duration - 0.05);
    return {{0, startMax}, {endMin, duration}};
}

// A mask without a label goes by the title of its kind. Both texts pass through the same lookup.
QString maskRowName(const VideoMaskSegment& mask)
{
    return localized(mask.label.isEmpty() ? maskKindTitle(mask.kind) : mask.label);
}

// A mask from 1.5 to 4 reads "1.5s – 4.0s".
QString maskRowTimes(const VideoMaskSegment& mask)
{
    const QString format = QStringLiteral("%.1fs");
    return formatText(format, {mask.start}) + QStringLiteral(" – ") + formatText(format, {mask.end});
}

} // namespace InspectorSegmentPages

namespace {

using namespace InspectorSegmentPages;
namespace Parts = InspectorPageParts;

// The order here is the order of the options in the Type picker. A kind missing from this array
// would leave the picker blank for a mask that has it.
constexpr std::array<VideoMaskSegment::Kind, 4> maskKinds{VideoMaskSegment::Kind::blur,
                                                          VideoMaskSegment::Kind::pixelate,
                                                          VideoMaskSegment::Kind::solid,
                                                          VideoMaskSegment::Kind::spotlight};

template <typename Segment>
const Segment* findSelected(const QList<Segment>& segments, const std::optional<QUuid>& id)
{
    // No selection and an id that is no longer in the list both give null, so callers treat a
    // stale selection like none. The pointer returned points into the list and must not be kept
    // across an edit; the page builders copy the segment for that reason.
    if (!id)
        return nullptr;
    const auto found = std::find_if(segments.begin(), segments.end(), [&](const Segment& s) { return s.id == *id; });
    return found == segments.end() ? nullptr : &*found;
}

QString idText(const std::optional<QUuid>& id) { return id ? id->toString() : QString(); }

// A Double field of the segment with the id as a slider; the fallback is the copy's value.
template <typename Segment>
InspectorSliderRow* fieldSlider(StudioInspectorPane& pane, QVBoxLayout* layout, const Segment& copy,
                                double Segment::*field, const QString& title, std::optional<QString> format,
                                const QString& suffix, double multiplier, ContinuousRange range, const char* name)
{
    // The binding names the segment by id and the field by member pointer. Nothing in it refers to
    // copy afterwards, so copy may be a local of the page builder.
    const SegmentFieldBinding<double> binding = segmentFieldBinding(ProjectBinding::of(pane.editor().document), copy.id,
                                                                    field, copy.*field);
    // The title is passed on untranslated, since Parts::slider looks it up.
    InspectorSliderRow* row =
        Parts::slider(pane, layout, title, std::move(format), suffix, multiplier, range, binding.get, binding.set);
    row->setObjectName(QLatin1String(name));
    return row;
}

// Start and End of the segment: each one's range follows the other's value.
// Both thumbs move over the whole recording, so a later End sits right of Start.
template <typename Segment>
void timeSliders(StudioInspectorPane& pane, QVBoxLayout* layout, const Segment& copy, const char* startName,
                 const char* endName)
{
    const TimeRanges ranges = timeRanges(copy.start, copy.end, pane.editor().document.totalDuration());
    InspectorSliderRow* start = fieldSlider(pane, layout, copy, &Segment::start, BRIMORA_TEXT("Start (s)"),
                                            QStringLiteral("%.1fs"), {}, 1, ranges.start, startName);
    InspectorSliderRow* end = fieldSlider(pane, layout, copy, &Segment::end, BRIMORA_TEXT("End (s)"),
                                          QStringLiteral("%.1fs"), {}, 1, ranges.end, endName);
    // The same 0.5 s floor as in timeRanges, so the scale covers both ranges even for a very short
    // recording.
    const ContinuousRange whole{0, std::max(pane.editor().document.totalDuration(), 0.5)};
    start->setScale(whole);
    end->setScale(whole);
    // Moving Start from 2 to 3 in a recording of 10 s raises the lowest End from 2.25 to 3.25 at
    // the next refresh. The function reads the values the sliders show, so it counts on their own
    // refresh functions, registered earlier by fieldSlider, having run first. Both limits are
    // computed before either range is set.
    pane.onRefresh([&pane, start, end] {
        const TimeRanges now = timeRanges(start->shownValue(), end->shownValue(),
                                          pane.editor().document.totalDuration());
        start->setRange(now.start);
        end->setRange(now.end);
    });
}

// Takes the untranslated text, because Parts::note does the lookup.
QLabel* hint(StudioInspectorPane& pane, QVBoxLayout* page, const QString& text)
{
    QLabel* label = Parts::note(pane, text, page->parentWidget());
    label->setObjectName(QStringLiteral("segment.hint"));
    page->addWidget(label);
    return label;
}

// One mask in the list: its name and times over a rounded fill, orange while selected.
class MaskListRow final : public QAbstractButton {
public:
    MaskListRow(const VideoMaskSegment& mask, bool selected, ThemeManager& themeManager, QWidget* parent)
        : QAbstractButton(parent), selected_(selected)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(8, 5, 8, 5);
        name_ = new QLabel(this);
        name_->setTextFormat(Qt::PlainText);
        name_->setFont(studioFont(StudioTextStyle::caption, themeManager.fontScale(), QFont::Medium));
        times_ = new QLabel(this);
        times_->setTextFormat(Qt::PlainText);
        times_->setFont(studioFont(StudioTextStyle::micro, themeManager.fontScale(), {}, {}, true));
        times_->setForegroundRole(QPalette::PlaceholderText);
        // Without this the labels would be the widgets under the pointer; letting mouse events
        // through makes the whole row act as the button.
        for (QLabel* label : {name_, times_})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(name_);
        line->addStretch(1);
        line->addWidget(times_);
        setCursor(Qt::PointingHandCursor);
        // Comes last because showMask writes into the two labels made above.
        showMask(mask);
    }

    // The name and times also as the accessible name and description.
    void showMask(const VideoMaskSegment& mask)
    {
        name_->setText(maskRowName(mask));
        times_->setText(maskRowTimes(mask));
        setAccessibleName(name_->text());
        setAccessibleDescription(times_->text());
    }

protected:
    // Paints only the background; the labels are child widgets and draw themselves on top.
    // QAbstractButton draws nothing of its own, so a subclass has to do this.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colours are fetched at each paint, so a repaint after a change of colour scheme
        // picks up the new ones. The fill is made mostly transparent: 18 % for the selected row, 4
        // % for the others.
        QColor fill = selected_ ? StatusColors::orange(StudioControlColors::colorSchemeOf(*this))
                                : StudioControlColors::primaryOf(*this);
        fill.setAlphaF(selected_ ? 0.18 : 0.04);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, fill);
    }

private:
    // Fixed for the row's life: the selected mask's id is part of the Masks page's rebuild text,
    // so another selection leads to new rows.
    bool selected_;
    QLabel* name_ = nullptr;
    QLabel* times_ = nullptr;
};

// The count in the title is written once. That is enough because adding or removing a mask changes
// the page's rebuild text.
void buildMaskList(StudioInspectorPane& pane, QVBoxLayout* page)
{
    const QList<VideoMaskSegment>& masks = pane.project().masks;
    StudioCard* card = Parts::card(pane, page, formatText(localized(BRIMORA_TEXT("All Masks (%d)")), {qint64(masks.size())}),
                                   QStringLiteral("square.stack.3d.up"), pane.theme().primary, 10, 5);
    card->setObjectName(QStringLiteral("masks.list"));
    const VideoEditorParts& editor = pane.editor();
    QList<MaskListRow*> rows;
    for (const VideoMaskSegment& mask : masks) {
        // An empty selection compares unequal to any id, so no row is then marked.
        auto* row = new MaskListRow(mask, editor.selection.selectedMaskID() == mask.id, pane.themeManager(), card);
        // The id is captured by value, since mask refers into the project's list and the click
        // comes long after this loop. The click only sets the selection; the page follows through
        // its rebuild text.
        QObject::connect(row, &QAbstractButton::clicked, row,
                         [&editor, id = mask.id] { editor.selection.setSelectedMaskID(id); });
        card->contentLayout()->addWidget(row);
        rows.append(row);
    }
    // The rows follow edits of names and times; a change of the list itself rebuilds the page.
    pane.onRefresh([&pane, rows] {
        // Rows and masks are matched by index, which works because a changed order also changes
        // the rebuild text. The loop stops at the shorter of the two, so a refresh that meets a
        // list of another length stays within bounds.
        const QList<VideoMaskSegment>& now = pane.project().masks;
        for (qsizetype i = 0; i < rows.size() && i < now.size(); ++i)
            rows[i]->showMask(now[i]);
    });
}

} // namespace

namespace InspectorSegmentPages {

void buildZoomPage(StudioInspectorPane& pane, QVBoxLayout* page)
{
    const VideoEditorParts& editor = pane.editor();
    QWidget* parent = page->parentWidget();
    // Counted once for this build; it decides whether the Auto-Zoom button is made.
    const int clicks = Parts::clickCount(pane);
    const ZoomSegment* selected = findSelected(pane.project().zoomSegments, editor.selection.selectedZoomID());
    // The text holds what decides the page's layout: whether there are clicks, which zoom is
    // selected and whether it follows the pointer, as in "1 {id} 0". Values such as scale and
    // times are left out on purpose, since a rebuild would replace the slider while it is being
    // dragged.
    pane.rebuildWhenChanges([&pane, &editor] {
        const ZoomSegment* now = findSelected(pane.project().zoomSegments, editor.selection.selectedZoomID());
        return QStringLiteral("%1 %2 %3")
            .arg(Parts::clickCount(pane) > 0)
            .arg(now ? now->id.toString() : QString())
            .arg(now && now->followPointer);
    });

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(8);
    StudioButton* add = Parts::button(pane, BRIMORA_TEXT("+ Add Zoom"), StudioControlSize::small, parent);
    add->setObjectName(QStringLiteral("zoom.add"));
    QObject::connect(add, &QAbstractButton::clicked, &editor.actions, &VideoEditActions::onAddZoomAtPlayhead);
    toolbar->addWidget(add);
    // The button exists only when there are clicks to work from. Going from none to some changes
    // the first part of the rebuild text, which brings it in.
    if (clicks >= 1) {
        StudioButton* autoZoom = Parts::button(pane, BRIMORA_TEXT("Auto-Zoom"), StudioControlSize::small, parent);
        autoZoom->setObjectName(QStringLiteral("zoom.auto"));
        QObject::connect(autoZoom, &QAbstractButton::clicked, &editor.actions, &VideoEditActions::onRegenerateAutoZoom);
        toolbar->addWidget(autoZoom);
    }
    toolbar->addStretch(1);
    page->addLayout(toolbar);

    // Without a selected zoom the page ends after the toolbar and the hint, and the code below can
    // rely on selected being set.
    if (!selected) {
        hint(pane, page, BRIMORA_TEXT("Select a purple Zoom segment on the timeline or click + Add Zoom."));
        return;
    }
    // A copy, because selected points into the project's list, which an edit may change. Its field
    // values also serve as the fallbacks of the bindings.
    const ZoomSegment copy = *selected;
    StudioCard* card = Parts::card(pane, page, localized(BRIMORA_TEXT("Selected Zoom")),
                                   QStringLiteral("plus.magnifyingglass"), pane.theme().primary, 12, 8);
    card->setObjectName(QStringLiteral("zoom.card"));
    QVBoxLayout* content = card->contentLayout();
    fieldSlider(pane, content, copy, &ZoomSegment::scale, BRIMORA_TEXT("Scale"), QStringLiteral("%.1f×"), {}, 1,
                {1.2, 3.0}, "zoom.scale");
    // The switch uses the same kind of binding as the sliders, so flipping it writes to the
    // segment with this id and not to whichever is selected at that moment.
    const SegmentFieldBinding<bool> follow = segmentFieldBinding(ProjectBinding::of(editor.document), copy.id,
                                                                 &ZoomSegment::followPointer, copy.followPointer);
    Parts::toggle(pane, content, localized(BRIMORA_TEXT("Follow Pointer")), follow.get, follow.set)
        ->setObjectName(QStringLiteral("zoom.followPointer"));
    // The focus point is offered only while the zoom does not follow the pointer. Flipping the
    // switch changes the rebuild text, and that adds or removes these two sliders.
    if (!copy.followPointer) {
        fieldSlider(pane, content, copy, &ZoomSegment::focusX, BRIMORA_TEXT("Focus X"), QStringLiteral("%.2f"), {}, 1,
                    {0, 1}, "zoom.focusX");
        fieldSlider(pane, content, copy, &ZoomSegment::focusY, BRIMORA_TEXT("Focus Y"), QStringLiteral("%.2f"), {}, 1,
                    {0, 1}, "zoom.focusY");
    }
    timeSliders(pane, content, copy, "zoom.start", "zoom.end");
    auto* deleteRow = new QHBoxLayout;
    StudioButton* remove = Parts::button(pane, BRIMORA_TEXT("Delete Zoom"), StudioControlSize::small, card);
    remove->setObjectName(QStringLiteral("zoom.delete"));
    remove->setRole(StudioButton::Role::destructive);
    // The id is captured by value because copy ends with this function.
    QObject::connect(remove, &QAbstractButton::clicked, remove, [&editor, id = copy.id] { deleteZoom(editor, id); });
    deleteRow->addWidget(remove);
    deleteRow->addStretch(1);
    content->addLayout(deleteRow);
}

void buildMasksPage(StudioInspectorPane& pane, QVBoxLayout* page)
{
    const VideoEditorParts& editor = pane.editor();
    QWidget* parent = page->parentWidget();
    // Read once for this build; the accent colours of the toolbar buttons and the card are taken
    // from it.
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*parent);
    // Lists the ids of the masks in order, then the selected one: masks a and b with b selected
    // give "a,b b". Adding, removing, reordering or selecting a mask therefore rebuilds the page,
    // while changes of name, time or position do not.
    pane.rebuildWhenChanges([&pane, &editor] {
        QStringList ids;
        for (const VideoMaskSegment& mask : pane.project().masks)
            ids.append(mask.id.toString());
        // Goes through findSelected so that an id whose mask has been removed counts as no
        // selection, the same as when the page is built.
        const VideoMaskSegment* now = findSelected(pane.project().masks, editor.selection.selectedMaskID());
        return ids.join(QLatin1Char(',')) + QLatin1Char(' ') + idText(now ? std::optional(now->id) : std::nullopt);
    });

    auto* toolbarBox = new QWidget(parent);
    auto* toolbar = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, toolbarBox);
    toolbar->setContentsMargins(0, 0, 0, 0);
    StudioButton* addBlur = Parts::button(pane, BRIMORA_TEXT("+ Add Blur"), StudioControlSize::small, toolbarBox,
                                          StatusColors::orange(scheme));
    addBlur->setObjectName(QStringLiteral("masks.addBlur"));
    // A lambda is needed because clicked cannot supply the kind of mask that onAddMask expects.
    QObject::connect(addBlur, &QAbstractButton::clicked, addBlur,
                     [&editor] { editor.actions.onAddMask(VideoMaskSegment::Kind::blur); });
    StudioButton* addSpotlight = Parts::button(pane, BRIMORA_TEXT("+ Add Spotlight"), StudioControlSize::small,
                                               toolbarBox, StatusColors::indigo(scheme));
    addSpotlight->setObjectName(QStringLiteral("masks.addSpotlight"));
    QObject::connect(addSpotlight, &QAbstractButton::clicked, addSpotlight,
                     [&editor] { editor.actions.onAddMask(VideoMaskSegment::Kind::spotlight); });
    StudioButton* scan = Parts::button(pane, BRIMORA_TEXT("Auto-Blur PII"), StudioControlSize::small, toolbarBox,
                                       pane.theme().primary);
    scan->setObjectName(QStringLiteral("masks.autoBlur"));
    QObject::connect(scan, &QAbstractButton::clicked, &editor.actions, &VideoEditActions::onAutoBlurPII);
    // The scan's state is shown on the existing button and is not part of the rebuild text, so
    // starting or ending a scan leaves the rest of the page alone. The button is disabled
    // meanwhile, so it cannot start a second scan.
    const auto showScanning = [scan, &editor] {
        scan->setText(
            localized(editor.actions.isScanningPII() ? BRIMORA_TEXT("Scanning…") : BRIMORA_TEXT("Auto-Blur PII")));
        scan->setEnabled(!editor.actions.isScanningPII());
    };
    // A scan may already be running when the page is built, and the signal only tells of later
    // changes.
    showScanning();
    QObject::connect(&editor.actions, &VideoEditActions::scanningChanged, scan, showScanning);
    for (StudioButton* button : {addBlur, addSpotlight, scan})
        toolbar->addWidget(button);
    page->addWidget(toolbarBox);

    if (const VideoMaskSegment* selected = findSelected(pane.project().masks, editor.selection.selectedMaskID())) {
        // Copied for the same reason as on the Zoom page: the pointer is good only until the list
        // changes.
        const VideoMaskSegment copy = *selected;
        StudioCard* card = Parts::card(pane, page, localized(BRIMORA_TEXT("Selected Mask")), QStringLiteral("eye.slash"),
                                       StatusColors::orange(scheme), 12, 8);
        card->setObjectName(QStringLiteral("mask.card"));
        QVBoxLayout* content = card->contentLayout();

        // The titles go in untranslated, as the picker looks them up.
        QList<std::pair<QString, int>> kinds;
        for (const VideoMaskSegment::Kind kind : maskKinds)
            kinds.append({maskKindTitle(kind), int(kind)});
        const SegmentFieldBinding<VideoMaskSegment::Kind> kind = segmentFieldBinding(
            ProjectBinding::of(editor.document), copy.id, &VideoMaskSegment::kind, copy.kind);
        // The picker deals in ints and the binding in the enum, so the two lambdas convert in each
        // direction. Each captures its own copy of the binding's function and does not depend on
        // kind staying alive.
        Parts::picker(
            pane, content, BRIMORA_TEXT("Type"), kinds, [get = kind.get] { return int(get()); },
            [set = kind.set](int value) { set(VideoMaskSegment::Kind(value)); })
            ->setObjectName(QStringLiteral("mask.kind"));

        auto* presetBox = new QWidget(card);
        presetBox->setObjectName(QStringLiteral("mask.presets"));
        auto* presets = new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::leading, presetBox);
        presets->setContentsMargins(0, 0, 0, 0);
        // Each entry pairs an untranslated button title with the placement it applies.
        const std::array<std::pair<QString, MaskPlacement>, 3> places{
            std::pair{BRIMORA_TEXT("Center"), MaskPlacements::center},
            std::pair{BRIMORA_TEXT("Top Bar"), MaskPlacements::topBar},
            std::pair{BRIMORA_TEXT("Left Panel"), MaskPlacements::leftPanel}};
        for (const auto& [title, place] : places) {
            StudioButton* button = Parts::button(pane, title, StudioControlSize::mini, presetBox);
            // The id and the placement are captured by value, since copy and places are gone by
            // the time of a click. The handler changes only the project; the position and size
            // sliders show the result at the next refresh.
            QObject::connect(button, &QAbstractButton::clicked, button, [&editor, id = copy.id, place] {
                applyMaskPlacement(ProjectBinding::of(editor.document), id, place);
            });
            presets->addWidget(button);
        }
        content->addWidget(presetBox);

        // Position, size and intensity are stored as fractions, and the multiplier of 100 affects
        // the readout alone: 0.25 reads "25%". The slider limits are therefore fractions too. The
        // empty format argument is what makes the suffix count.
        const QString percent = QStringLiteral("%");
        fieldSlider(pane, content, copy, &VideoMaskSegment::x, BRIMORA_TEXT("Position X"), {}, percent, 100, {0, 0.95},
                    "mask.x");
        fieldSlider(pane, content, copy, &VideoMaskSegment::y, BRIMORA_TEXT("Position Y"), {}, percent, 100, {0, 0.95},
                    "mask.y");
        fieldSlider(pane, content, copy, &VideoMaskSegment::width, BRIMORA_TEXT("Width"), {}, percent, 100, {0.04, 1},
                    "mask.width");
        fieldSlider(pane, content, copy, &VideoMaskSegment::height, BRIMORA_TEXT("Height"), {}, percent, 100,
                    {0.03, 1}, "mask.height");
        fieldSlider(pane, content, copy, &VideoMaskSegment::intensity, BRIMORA_TEXT("Intensity"), {}, percent, 100,
                    {0.1, 1}, "mask.intensity");
        // The radius is not a fraction, so the multiplier is 1 and a value of 12 reads "12px".
        fieldSlider(pane, content, copy, &VideoMaskSegment::cornerRadius, BRIMORA_TEXT("Corner Radius"), {},
                    QStringLiteral("px"), 1, {0, 28}, "mask.cornerRadius");
        // Start and End limit each other here just as they do for a zoom, through the same
        // template.
        timeSliders(pane, content, copy, "mask.start", "mask.end");

        auto* deleteRow = new QHBoxLayout;
        StudioButton* remove = Parts::button(pane, BRIMORA_TEXT("Delete Mask"), StudioControlSize::small, card);
        remove->setObjectName(QStringLiteral("mask.delete"));
        remove->setRole(StudioButton::Role::destructive);
        QObject::connect(remove, &QAbstractButton::clicked, remove,
                         [&editor, id = copy.id] { deleteMask(editor, id); });
        deleteRow->addWidget(remove);
        deleteRow->addStretch(1);
        content->addLayout(deleteRow);
    } else {
        hint(pane, page,
             BRIMORA_TEXT("Select a mask block on the timeline, click + Add Blur, or scan a frame with Auto-Blur PII."));
    }

    // The list follows the card or the hint, so a mask can be picked here when none is selected.
    // With no masks it is left out, and the first mask added brings it in by changing the rebuild
    // text.
    if (!pane.project().masks.isEmpty())
        buildMaskList(pane, page);
}

} // namespace InspectorSegmentPages
