/*
 * Shows caption cues as rows of editable text, each with its time span above it or a start-time
 * badge beside it, and an optional remove button. The model holds the cues, the delegate measures,
 * paints and edits each row, and the view sizes itself to the rows. A keystroke travels from the
 * line edit through commitData and setModelData to setData, which stores the text and hands it to
 * the write callback. New cues come back through setCues, which keeps the rows when the ids match.
 * One set of rectangle methods serves painting, editor placement and click tests, so what is drawn
 * is also what reacts.
 */
#include "video/widgets/CaptionCueList.h"

#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"
#include "video/engine/CaptionSubtitles.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr int kBadgePaddingX = 7;
constexpr int kBadgePaddingY = 3;
const QString kRemoveSymbol = QStringLiteral("xmark.circle.fill");

} // namespace

CaptionCueListModel::CaptionCueListModel(std::function<void(const QUuid&, const QString&)> write, QObject* parent)
    : QAbstractListModel(parent), write_(std::move(write))
{
}

// Cues with the same ids in the same order are updated row by row; a different id, order or count
// resets the model. The distinction matters while the user types: a reset makes the view drop its
// open editor, whereas dataChanged only refreshes it.
void CaptionCueListModel::setCues(const QList<CaptionCue>& cues)
{
    // The sizes are compared first because this form of std::equal reads as many elements from
    // cues_ as cues has. Two empty lists count as the same, so nothing is emitted for them.
    const bool sameCues = cues.size() == cues_.size()
        && std::equal(cues.begin(), cues.end(), cues_.begin(),
                      [](const CaptionCue& a, const CaptionCue& b) { return a.id == b.id; });
    if (!sameCues) {
        beginResetModel();
        cues_ = cues;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < cues.size(); ++row) {
        if (cues[row] == cues_[row])
            continue;
        // Stored before the signal, since the view reads the row back through data() while
        // handling it.
        cues_[row] = cues[row];
        const QModelIndex changed = index(int(row));
        Q_EMIT dataChanged(changed, changed);
    }
}

QString CaptionCueListModel::timeSpan(const CaptionCue& cue)
{
    return formatText(QStringLiteral("%.1fs – %.1fs"), {cue.start, cue.end});
}

int CaptionCueListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows exist only under the invalid root index, and a row has no children.
    return parent.isValid() ? 0 : int(cues_.size());
}

QVariant CaptionCueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= cues_.size())
        return {};
    const CaptionCue& cue = cues_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cue.text;
    case timeSpanRole:
        return timeSpan(cue);
    case startTimeRole:
        return formatTenthsTimecode(cue.start);
    case idRole:
        return cue.id;
    default:
        return {};
    }
}

// Accepts edit-role text for an existing row and returns false for anything else. Unchanged text
// returns true without calling write_, so committing a field twice passes the edit on once.
bool CaptionCueListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= cues_.size())
        return false;
    CaptionCue& cue = cues_[index.row()];
    const QString text = value.toString();
    if (text == cue.text)
        return true;
    // Held first, so the project's answer finds nothing new to show.
    cue.text = text;
    write_(cue.id, text);
    return true;
}

// Rows are editable but not selectable, which fits the view's NoSelection mode.
Qt::ItemFlags CaptionCueListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

// Fonts and heights are taken once, at the font scale in force at construction. The heights are
// measured from the font members, and members initialise in declaration order, so the fonts have
// to be declared ahead of them.
CaptionCueDelegate::CaptionCueDelegate(ThemeManager& themeManager, CaptionCueListOptions options, QObject* parent)
    : QStyledItemDelegate(parent), options_(std::move(options)),
      spanFont_(studioFont(StudioTextStyle::micro, themeManager.fontScale(), {}, {}, true)),
      fieldFont_(studioFont(StudioTextStyle::caption, themeManager.fontScale())),
      badgeFont_(studioCustomFont(11, QFont::DemiBold, StudioFontDesign::monospaced, false, themeManager.fontScale())),
      spanHeight_(QFontMetrics(spanFont_).height()),
      badgeHeight_(QFontMetrics(badgeFont_).height() + 2 * kBadgePaddingY),
      removeSide_(QFontMetrics(fieldFont_).height())
{
    // As tall as the line edit that opens over it.
    QLineEdit probe;
    probe.setFont(fieldFont_);
    fieldHeight_ = probe.sizeHint().height();
}

// The height depends on the options and fonts, never on the cue. The view's uniform item sizes and
// fitHeight's multiplication both rely on that.
int CaptionCueDelegate::entryHeight() const
{
    if (options_.time == CaptionCueListOptions::Time::spanAbove)
        return spanHeight_ + spanSpacing + fieldHeight_ + entrySpacing;
    return std::max(fieldHeight_, badgeHeight_) + badgeRowGap;
}

int CaptionCueDelegate::badgeWidth() const
{
    // Wide enough for minutes, seconds and tenths, so the fields line up below an hour.
    return QFontMetrics(badgeFont_).horizontalAdvance(QStringLiteral("00:00.0")) + 2 * kBadgePaddingX;
}

// An empty rectangle means this layout has no badge; fieldRect tests for it with isValid.
// Otherwise the badge is centred on the taller of field and badge: with a 24 pixel field and a 20
// pixel badge it starts 2 pixels below the row's top.
QRect CaptionCueDelegate::badgeRect(const QRect& rect) const
{
    if (options_.time != CaptionCueListOptions::Time::startBadge)
        return {};
    const int rowHeight = std::max(fieldHeight_, badgeHeight_);
    return {rect.left(), rect.top() + (rowHeight - badgeHeight_) / 2, badgeWidth(), badgeHeight_};
}

QRect CaptionCueDelegate::removeRect(const QRect& rect) const
{
    if (!options_.removable)
        return {};
    const int rowHeight = options_.time == CaptionCueListOptions::Time::spanAbove ? fieldHeight_
                                                                                   : std::max(fieldHeight_, badgeHeight_);
    const int top = options_.time == CaptionCueListOptions::Time::spanAbove ? rect.top() + spanHeight_ + spanSpacing
                                                                            : rect.top();
    // QRect::right() is the last pixel inside, hence the added 1. For a row from 0 that is 200
    // wide and a side of 16, the button starts at 184 and covers pixels 184 to 199.
    return {rect.right() + 1 - removeSide_, top + (rowHeight - removeSide_) / 2, removeSide_, removeSide_};
}

// The field takes the width left between badge and remove button, each kept rowSpacing away; a
// missing one leaves its edge at the row's own. In the span layout the field moves down below the
// time line.
QRect CaptionCueDelegate::fieldRect(const QRect& rect) const
{
    int left = rect.left();
    int right = rect.right() + 1;
    if (const QRect badge = badgeRect(rect); badge.isValid())
        left = badge.right() + 1 + rowSpacing;
    if (const QRect remove = removeRect(rect); remove.isValid())
        right = remove.left() - rowSpacing;
    if (options_.time == CaptionCueListOptions::Time::spanAbove)
        return {left, rect.top() + spanHeight_ + spanSpacing, right - left, fieldHeight_};
    const int rowHeight = std::max(fieldHeight_, badgeHeight_);
    return {left, rect.top() + (rowHeight - fieldHeight_) / 2, right - left, fieldHeight_};
}

QColor CaptionCueDelegate::badgeTextColor(bool dark) const
{
    return dark ? options_.theme.pastelDark : options_.theme.primary;
}

QColor CaptionCueDelegate::badgeFill(bool dark) const
{
    return dark ? withAlpha(options_.theme.primary, 0.2) : options_.theme.pastelLight;
}

QSize CaptionCueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), entryHeight()};
}

// Draws a resting row to look like the line edit that opens over it, so no widget is needed until
// a row is edited. Without a widget in the option there is no style: the panel is left out and the
// light colours are used.
void CaptionCueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (options_.time == CaptionCueListOptions::Time::spanAbove) {
        painter->setFont(spanFont_);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(option.rect.left(), option.rect.top(), option.rect.width(), spanHeight_),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(CaptionCueListModel::timeSpanRole).toString());
    } else {
        const bool dark = widget && StudioControlColors::colorSchemeOf(*widget) == ColorScheme::dark;
        const QString start = index.data(CaptionCueListModel::startTimeRole).toString();
        QRect badge = badgeRect(option.rect);
        // An hour or more needs the room of its hours field.
        badge.setWidth(std::max(badge.width(), QFontMetrics(badgeFont_).horizontalAdvance(start) + 2 * kBadgePaddingX));
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(badge), badge.height() / 2.0, badge.height() / 2.0);
        painter->fillPath(capsule, badgeFill(dark));
        painter->setFont(badgeFont_);
        painter->setPen(badgeTextColor(dark));
        painter->drawText(badge, Qt::AlignCenter, start);
    }
    if (const QRect remove = removeRect(option.rect); remove.isValid())
        StudioIcons::paint(*painter, QRectF(remove), kRemoveSymbol, option.palette.color(QPalette::PlaceholderText));

    const QRect field = fieldRect(option.rect);
    QStyleOptionFrame frame;
    // Copies the common style fields, such as palette and direction. It also overwrites rect and
    // state, so both are set after it.
    frame.QStyleOption::operator=(option);
    frame.rect = field;
    // Only the enabled flag is taken from the row, so hover or focus on the row doesn't show on
    // the painted field.
    frame.state = (option.state & QStyle::State_Enabled) | QStyle::State_Sunken;
    frame.features = QStyleOptionFrame::None;
    frame.lineWidth = style ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, widget) : 1;
    frame.midLineWidth = 0;
    if (style)
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, painter, widget);
    // The line edit's own text margins: its frame and two pixels.
    const int inset = frame.lineWidth + 2;
    // With a frame 1 pixel wide the inset is 3, so a field 100 wide leaves 94 for the text, and
    // the elision below uses that same width.
    const QRect textRect = field.adjusted(inset, 0, -inset, 0);
    painter->setFont(fieldFont_);
    painter->setPen(option.palette.color(QPalette::Text));
    QString text = index.data(Qt::DisplayRole).toString();
    // Line breaks become spaces so that a cue of several lines is painted on one.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(fieldFont_).elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QWidget* CaptionCueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* field = new QLineEdit(parent);
    field->setFont(fieldFont_);
    // Every keystroke goes to the project, not only the finished edit.
    auto* self = const_cast<CaptionCueDelegate*>(this);
    // textEdited fires for the user's typing but not for setText, so a refresh from setEditorData
    // doesn't commit again. The signal is non-const while this method is const, which is why the
    // cast is needed.
    connect(field, &QLineEdit::textEdited, self, [self, field] { Q_EMIT self->commitData(field); });
    return field;
}

// Also runs while the user types, because a dataChanged for the row refreshes its open editor.
void CaptionCueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* field = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // Setting the same text would move the cursor and clear the field's undo.
    if (field->text() != text)
        field->setText(text);
}

void CaptionCueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

// Tests the click against the same rectangle that paint uses. Press, release and double click on
// the button are all consumed, but only releasing the left button asks for removal. The row itself
// stays until the receiver of the signal changes the cues.
bool CaptionCueDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                       || type == QEvent::MouseButtonDblClick;
    if (mouse && options_.removable
        && removeRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        // The button takes the whole click, so no field opens under it.
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Q_EMIT removeRequested(index.data(CaptionCueListModel::idRole).toUuid());
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// The editor covers the field alone, leaving the time and the remove button visible and clickable.
void CaptionCueDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    editor->setGeometry(fieldRect(option.rect));
}

// A positive maximumHeight lets the list scroll inside itself; otherwise it grows to its full
// height and shows no scroll bar. The options are moved into the delegate, so from here on they
// are read through it.
CaptionCueListView::CaptionCueListView(CaptionCueListModel* model, ThemeManager& themeManager,
                                       CaptionCueListOptions options, QWidget* parent)
    : QListView(parent), model_(model), delegate_(new CaptionCueDelegate(themeManager, std::move(options), this))
{
    const bool scrolls = delegate_->options().maximumHeight > 0;
    setModel(model_);
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Lets a single click open a row's field.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // fitHeight adds these same margins to the height, so the two have to change together.
    if (delegate_->options().time == CaptionCueListOptions::Time::startBadge)
        setViewportMargins(0, badgeListInset, 0, badgeListInset);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(delegate_, &CaptionCueDelegate::removeRequested, this, &CaptionCueListView::removeRequested);
    // The height follows the number of rows. dataChanged isn't connected because a new text or
    // time leaves the row height as it was.
    connect(model_, &QAbstractItemModel::modelReset, this, &CaptionCueListView::fitHeight);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &CaptionCueListView::fitHeight);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &CaptionCueListView::fitHeight);
    fitHeight();
}

// The row's open line edit, or null while the row is only painted.
QWidget* CaptionCueListView::fieldEditor(int row) const { return indexWidget(model_->index(row)); }

// In viewport coordinates, and empty when the rows have no remove button.
QRect CaptionCueListView::removeButtonRect(int row) const
{
    return delegate_->removeRect(visualRect(model_->index(row)));
}

// Scrolls the list itself first, then the nearest scroll area around it, since a list at full
// height has nothing of its own to scroll. Areas further out are left alone, and without one the
// first step is all that happens.
void CaptionCueListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QListView::scrollTo(index, hint);
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(above);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        // Read after the list's own scrolling, which moves the entry within the viewport.
        const QRect entry = visualRect(index);
        const QPoint center = viewport()->mapTo(area->widget(), entry.center());
        // ensureVisible works on a point, so half the entry's height is given as the margin to
        // bring in the whole entry. An entry 50 high asks for 25 pixels plus the spacing above and
        // below its centre.
        area->ensureVisible(center.x(), center.y(), 0, entry.height() / 2 + CaptionCueDelegate::entrySpacing);
        return;
    }
}

// Fixes the height to the rows plus margins, capped when a maximum is set. Three entries of 30
// without margins need 90: a maximum of 80 gives 80 and scrolling, while a maximum of 0 means no
// cap and gives 90. An empty list shrinks to its margins.
void CaptionCueListView::fitHeight()
{
    const int margins = delegate_->options().time == CaptionCueListOptions::Time::startBadge ? 2 * badgeListInset : 0;
    const int full = delegate_->entryHeight() * model_->rowCount() + margins;
    const int most = delegate_->options().maximumHeight;
    setFixedHeight(most > 0 ? std::min(full, most) : full);
}
