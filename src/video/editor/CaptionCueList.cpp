/*
 * Shows caption cues as painted entries and opens a real line edit only over the one being edited.
 * A keystroke travels from the line edit through the delegate's commitData and setModelData to the
 * model's setData, which stores the text and passes it to write_. Cues coming back through setCues
 * are compared with those held, so an echo of the same text changes nothing and the open field
 * survives. The view sizes itself to all its entries and leaves scrolling to the area around it.
 */
#include "video/editor/CaptionCueList.h"

#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>

CaptionCueListModel::CaptionCueListModel(std::function<void(const QUuid&, const QString&)> write, QObject* parent)
    : QAbstractListModel(parent), write_(std::move(write))
{
}

void CaptionCueListModel::setCues(const QList<CaptionCue>& cues)
{
    // Compares ids and order only. Cues A, B arriving as B, A reset the list, while A with a new
    // text and B unchanged updates row 0 alone.
    const bool sameCues = cues.size() == cues_.size()
        && std::equal(cues.begin(), cues.end(), cues_.begin(),
                      [](const CaptionCue& a, const CaptionCue& b) { return a.id == b.id; });
    if (!sameCues) {
        // A reset closes open editors, which is why it is kept for a changed set or order of cues.
        beginResetModel();
        cues_ = cues;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < cues.size(); ++row) {
        if (cues[row] == cues_[row])
            continue;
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
    // A flat list: entries have no children, so a valid parent has no rows.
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
    case idRole:
        return cue.id;
    default:
        return {};
    }
}

bool CaptionCueListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= cues_.size())
        return false;
    CaptionCue& cue = cues_[index.row()];
    const QString text = value.toString();
    // Unchanged text counts as accepted but is not written, so the project sees no empty edit.
    if (text == cue.text)
        return true;
    // Held first, so the project's answer finds nothing new to show.
    cue.text = text;
    write_(cue.id, text);
    return true;
}

Qt::ItemFlags CaptionCueListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

CaptionCueDelegate::CaptionCueDelegate(ThemeManager& themeManager, QObject* parent)
    : QStyledItemDelegate(parent),
      spanFont_(studioFont(StudioTextStyle::micro, themeManager.fontScale(), {}, {}, true)),
      fieldFont_(studioFont(StudioTextStyle::caption, themeManager.fontScale())),
      spanHeight_(QFontMetrics(spanFont_).height())
{
    // As tall as the line edit that opens over it.
    QLineEdit probe;
    probe.setFont(fieldFont_);
    fieldHeight_ = probe.sizeHint().height();
}

QRect CaptionCueDelegate::fieldRect(const QRect& rect) const
{
    // The field lies under the time span. With a span height of 12 and a field height of 20, it
    // starts 14 below the entry's top, as spanSpacing is 2.
    return {rect.left(), rect.top() + spanHeight_ + spanSpacing, rect.width(), fieldHeight_};
}

QSize CaptionCueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The entry's spacing is part of its height, below the field: 12 + 2 + 20 + 8 gives 42 in the
    // same example.
    return {option.rect.width(), spanHeight_ + spanSpacing + fieldHeight_ + entrySpacing};
}

void CaptionCueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    painter->save();
    painter->setFont(spanFont_);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(QRect(option.rect.left(), option.rect.top(), option.rect.width(), spanHeight_),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(CaptionCueListModel::timeSpanRole).toString());

    const QRect field = fieldRect(option.rect);
    QStyleOptionFrame frame;
    // Takes over the item's common settings, such as the palette; the rectangle and state are then
    // set for the field itself.
    frame.QStyleOption::operator=(option);
    frame.rect = field;
    // Only the enabled flag is kept from the item, so hover or focus on the entry does not alter
    // the painted frame.
    frame.state = (option.state & QStyle::State_Enabled) | QStyle::State_Sunken;
    frame.features = QStyleOptionFrame::None;
    frame.lineWidth = style ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, widget) : 1;
    frame.midLineWidth = 0;
    if (style)
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, painter, widget);
    // The line edit's own text margins: its frame and two pixels.
    const int inset = frame.lineWidth + 2;
    const QRect textRect = field.adjusted(inset, 0, -inset, 0);
    painter->setFont(fieldFont_);
    painter->setPen(option.palette.color(QPalette::Text));
    QString text = index.data(Qt::DisplayRole).toString();
    // The field shows one line, so line breaks are painted as spaces. This changes the local copy
    // only, not the cue.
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
    // textEdited fires for the user's typing but not for setText, so refreshing the field in
    // setEditorData does not write back. The signal is not const, hence the cast above.
    connect(field, &QLineEdit::textEdited, self, [self, field] { Q_EMIT self->commitData(field); });
    return field;
}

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

void CaptionCueDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    // The same rectangle that paint uses, so the editor covers the painted field exactly.
    editor->setGeometry(fieldRect(option.rect));
}

CaptionCueListView::CaptionCueListView(CaptionCueListModel* model, ThemeManager& themeManager, QWidget* parent)
    : QListView(parent), model_(model), delegate_(new CaptionCueDelegate(themeManager, this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    // Every entry has the same height whatever its text; fitHeight relies on this too when it
    // measures just one.
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height depends only on the number of rows, so changes to an entry's text need no new
    // fit.
    connect(model_, &QAbstractItemModel::modelReset, this, &CaptionCueListView::fitHeight);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &CaptionCueListView::fitHeight);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &CaptionCueListView::fitHeight);
    fitHeight();
}

QWidget* CaptionCueListView::fieldEditor(int row) const { return indexWidget(model_->index(row)); }

void CaptionCueListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QListView::scrollTo(index, hint);
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(above);
        // Climbs past plain parents and past scroll areas whose content does not hold this list;
        // the nearest fitting one does the scrolling.
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QRect entry = visualRect(index);
        // ensureVisible expects coordinates of the area's content widget, so the entry's centre is
        // mapped there from the viewport.
        const QPoint center = viewport()->mapTo(area->widget(), entry.center());
        // The margin reaches from the centre past the entry's edges: for a height of 42 it is 21 +
        // 8, or 29, above and below.
        area->ensureVisible(center.x(), center.y(), 0, entry.height() / 2 + CaptionCueDelegate::entrySpacing);
        return;
    }
}

void CaptionCueListView::fitHeight()
{
    QStyleOptionViewItem option;
    // A default option will do, since only the width is taken from it. Three entries of 42 make
    // the list 126 high, and no cues make it 0.
    const int entry = delegate_->sizeHint(option, {}).height();
    setFixedHeight(entry * model_->rowCount());
}
