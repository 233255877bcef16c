/*
 * Lists the recordings as rows in a card and turns their buttons into calls on the library store,
 * which owns the data. The rows are not updated in place: when the store announces a new list or
 * selection, or the language changes, rebuild() makes them anew from what the store then holds.
 * The same pass picks between the list and the drop zone. Deleting takes a detour through
 * requestDelete(), which keeps the URL pending until its message box finishes.
 */
#include "recording/session/RecordingLibraryCard.h"

#include "framework/ByteCountFormatter.h"
#include "framework/ContentType.h"
#include "recording/session/RecordingSessionStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/drops/DropZone.h"
#include "ui/pages/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const ToolTheme& pageTheme()
{
    // Looked up on the first call and kept, so the rows being built and painted share one theme
    // object.
    static const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::recordScreen);
    return theme;
}

// The row's rounded fill: the page colour when it is the previewed recording.
class RowSurface : public QWidget {
public:
    RowSurface(bool selected, QWidget* parent) : QWidget(parent), selected_(selected) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The unselected tint comes from the palette's text colour, so it darkens a light page and
        // lightens a dark one.
        QColor fill = selected_ ? pageTheme().primary : palette().color(QPalette::WindowText);
        fill.setAlphaF(selected_ ? 0.14 : 0.035);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 9, 9);
        painter.fillPath(shape, fill);
    }

private:
    bool selected_;
};

} // namespace

// The list height decides the structure for good: with one, scroll_ wraps the list; without one,
// scroll_ stays null, which rebuild() uses to tell the two cases apart.
RecordingLibraryCard::RecordingLibraryCard(RecordingSessionStore& store, std::optional<int> listHeight,
                                           ThemeManager& theme, LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), store_(store), theme_(theme), l10n_(l10n), listHeight_(listHeight)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new StudioCard(QString(), QStringLiteral("film.stack"), pageTheme().primary, 12, theme_, this);
    outer->addWidget(card_);

    // Made without a parent because the branches below differ: the scroll area takes ownership in
    // setWidget(), otherwise the card becomes the parent.
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(7);
    if (listHeight_) {
        scroll_ = new QScrollArea(card_);
        scroll_->setWidgetResizable(true);
        scroll_->setFrameShape(QFrame::NoFrame);
        // With the bar present even when the rows fit, the width left for them does not jump as
        // recordings come and go.
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setWidget(list_);
        card_->contentLayout()->addWidget(scroll_);
    } else {
        list_->setParent(card_);
        card_->contentLayout()->addWidget(list_);
    }
    dropZone_ = new DropZone({ContentType::movie()},
                             QStringLiteral("Drop any video to edit in Studio or start recording above"), pageTheme(),
                             true, [this](const QList<QUrl>& files) { store_.library().openDroppedVideos(files); }, theme_, l10n_,
                             card_);
    card_->contentLayout()->addWidget(dropZone_);

    // The selection matters as well as the list, since the previewed row's fill is fixed when the
    // row is made.
    connect(&store_.library(), &RecordingLibraryStore::libraryItemsChanged, this, &RecordingLibraryCard::rebuild);
    connect(&store_.library(), &RecordingLibraryStore::selectedVideoURLChanged, this, &RecordingLibraryCard::rebuild);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this,
            &RecordingLibraryCard::rebuild);
    rebuild();
}

QString RecordingLibraryCard::confirmationTitle(const std::optional<QUrl>& url) const
{
    return formatText(l10n_.localized(QStringLiteral("Move \"%@\" to Trash?")), {url ? url->fileName() : QString()});
}

// The first match wins: an item with edits, metadata and a known size shows only "Studio Project".
// With none of the three there is no second line at all.
std::optional<QString> RecordingLibraryCard::subtitle(const RecordingLibraryItem& item) const
{
    if (item.hasEdits)
        return l10n_.localized(QStringLiteral("Studio Project"));
    if (item.hasMetadata)
        return l10n_.localized(QStringLiteral("Auto-Zoom Ready"));
    if (item.fileSize)
        return sharedByteCountFormatter().string(*item.fileSize);
    return std::nullopt;
}

void RecordingLibraryCard::refreshTitle()
{
    card_->setTitle(formatText(l10n_.localized(QStringLiteral("Recordings Library (%d)")),
                               {qint64(store_.library().libraryItems().size())}));
}

// Can run from inside a row's own click: Play changes the selection, which leads here before the
// button's signal has returned. The old rows must therefore go through deleteLater(), as a plain
// delete would destroy the button still emitting.
void RecordingLibraryCard::rebuild()
{
    refreshTitle();
    // Out of the list at once: the old rows stay until the event loop deletes them,
    // and would be laid out (and drawn) with the new ones until then.
    for (QWidget* row : std::as_const(rows_)) {
        listLayout_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    const QList<RecordingLibraryItem>& items = store_.library().libraryItems();
    for (const RecordingLibraryItem& item : items) {
        QWidget* row = makeRow(item);
        listLayout_->addWidget(row);
        // Shown now rather than when the layout gets round to it: a hidden row has no
        // height in the list's size hint, which sizes the scrolling list just below.
        row->show();
        rows_.append(row);
    }
    // As tall as the rows, up to the list height; further rows scroll.
    if (scroll_)
        scroll_->setFixedHeight(std::min(*listHeight_, listLayout_->sizeHint().height()));
    const bool empty = items.isEmpty();
    (scroll_ ? static_cast<QWidget*>(scroll_) : list_)->setVisible(!empty);
    dropZone_->setVisible(empty);
}

// Builds one row for a snapshot of the item. The row is a child of list_, but rebuild() has to put
// it in the layout and in rows_.
QWidget* RecordingLibraryCard::makeRow(const RecordingLibraryItem& item)
{
    const double scale = theme_.fontScale();
    // With nothing selected the optional is empty and equals no URL, so no row is highlighted.
    const bool selected = store_.library().selectedVideoURL() == item.url;
    auto* row = new RowSurface(selected, list_);
    row->setObjectName(item.url.fileName());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(7, 7, 7, 7);
    line->setSpacing(8);
    line->addWidget(new ToolIconBadge(QStringLiteral("film"), pageTheme(), 26, false, row));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new ElidedLabel(row);
    name->setElideMode(Qt::ElideMiddle);
    name->setText(item.url.fileName());
    name->setFont(studioFont(StudioTextStyle::caption, scale, QFont::Medium));
    // Ignored makes the layout disregard the text's width, so a long file name is elided in the
    // middle instead of widening the row.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    if (const std::optional<QString> line2 = subtitle(item)) {
        auto* caption = new QLabel(*line2, row);
        caption->setObjectName(QStringLiteral("subtitle"));
        // The row's buttons keep their room; a long line is cut, not the row widened.
        caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QPalette colours = caption->palette();
        // Matches the first two cases of subtitle(): a status is bold and in the page colour, a
        // plain file size is small and muted. The two conditions have to change together.
        if (item.hasEdits || item.hasMetadata) {
            caption->setFont(studioFont(StudioTextStyle::micro, scale, QFont::DemiBold));
            colours.setColor(QPalette::WindowText, pageTheme().primary);
        } else {
            caption->setFont(studioFont(StudioTextStyle::micro, scale));
            colours.setColor(QPalette::WindowText, colours.color(QPalette::PlaceholderText));
        }
        caption->setPalette(colours);
        texts->addWidget(caption);
    }
    line->addLayout(texts, 1);
    line->addSpacing(4);

    // The click handlers need their own copy: item refers to an entry of the store's list, which a
    // refresh can replace while the row is still there.
    const QUrl url = item.url;
    // Plain like Play: the page's red title on a red tint, and on the previewed
    // row's red fill, hardly reads in either scheme.
    auto* edit = new StudioButton(l10n_.localized(QStringLiteral("Edit")), StudioSecondaryButtonStyle{}, row);
    edit->setControlSize(StudioControlSize::mini);
    connect(edit, &QAbstractButton::clicked, this, [this, url] { store_.library().editRecording(url); });
    auto* play = new StudioButton(l10n_.localized(QStringLiteral("Play")), StudioSecondaryButtonStyle{}, row);
    play->setControlSize(StudioControlSize::mini);
    play->setObjectName(QStringLiteral("play"));
    connect(play, &QAbstractButton::clicked, this, [this, url] { store_.library().selectVideo(url); });
    auto* trash = new StudioIconButton(QStringLiteral("trash"), 24, false, QColor(255, 59, 48),
                                       l10n_.localized(QStringLiteral("Delete recording")), row);
    trash->setObjectName(QStringLiteral("delete"));
    // Unlike Edit and Play, this does not reach the store directly; the confirmation stands in
    // between.
    connect(trash, &QAbstractButton::clicked, this, [this, url] { requestDelete(url); });
    line->addWidget(edit);
    line->addWidget(play);
    line->addWidget(trash);
    return row;
}

QMessageBox* RecordingLibraryCard::deleteConfirmation() const { return confirmation_; }

// Asks before deleting and returns at once; the answer arrives in the finished handler below. One
// request is open at a time, and a new one replaces the old.
void RecordingLibraryCard::requestDelete(const QUrl& url)
{
    // Has to come before the new URL is stored: closing emits finished synchronously, and the old
    // box's handler empties pendingDeleteURL_. The other way round, the new request would be lost.
    if (confirmation_)
        confirmation_->close();
    pendingDeleteURL_ = url;
    auto* box = new QMessageBox(this);
    // The box deletes itself once closed, and confirmation_ then turns null by itself because it
    // is a QPointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(confirmationTitle(pendingDeleteURL_));
    box->setWindowTitle(confirmationTitle(pendingDeleteURL_));
    QPushButton* move = box->addButton(l10n_.localized(QStringLiteral("Move to Trash")), QMessageBox::DestructiveRole);
    box->addButton(l10n_.localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    // Cancel, Escape or closing the box only forget the request.
    connect(box, &QDialog::finished, this, [this, box, move] {
        // Taken out before deleting, so the request is already forgotten when the store's signals
        // reach this card, and the local copy stays valid throughout.
        const std::optional<QUrl> url = std::exchange(pendingDeleteURL_, std::nullopt);
        // Compares the button itself, since the dialog's result code is not a reliable answer for
        // custom buttons.
        if (url && box->clickedButton() == move)
            store_.library().deleteRecording(*url);
    });
    confirmation_ = box;
    box->open();
}
