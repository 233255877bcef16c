#include "recording/session/RecordingLibrarySection.h"

#include "recording/session/RecordingLibraryCard.h"
#include "recording/session/RecordingPreviewCard.h"
#include "recording/session/RecordingSessionStore.h"

#include <QBoxLayout>

#include <utility>

namespace {

constexpr int libraryWidth = 300;
constexpr int libraryListHeight = 255;
constexpr int spacing = 12;

} // namespace

RecordingLibrarySection::RecordingLibrarySection(RecordingSessionStore& store, bool converterAvailable,
                                                 ThemeManager& theme, LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), store_(store), theme_(theme), l10n_(l10n), converterAvailable_(converterAvailable)
{
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
    for (auto signal : {&RecordingLibraryStore::playerChanged, &RecordingLibraryStore::selectedVideoURLChanged,
                        &RecordingLibraryStore::libraryItemsChanged})
        connect(&store_.library(), signal, this, &RecordingLibrarySection::arrange);
    arrange();
}

bool RecordingLibrarySection::showsPreview(const RecordingSessionStore& store)
{
    return store.library().selectedVideoURL() && store.library().player();
}

void RecordingLibrarySection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (std::exchange(arrangeWhenShown_, false))
        arrange();
}

void RecordingLibrarySection::arrange()
{
    // Not in a window that is hidden, closing ones among them: closing hides
    // the preview, which lets its player go, and cards made anew then would
    // be made inside a window on its way out. It is done once shown again.
    if (arranged_ && window()->testAttribute(Qt::WA_WState_Created) && window()->isHidden()) {
        arrangeWhenShown_ = true;
        return;
    }
    const bool withPreview = showsPreview(store_);
    const bool sideBySide = withPreview && !store_.library().libraryItems().isEmpty();
    if (arranged_ && sideBySide == sideBySide_ && withPreview == bool(preview_))
        return;
    arranged_ = true;
    sideBySide_ = sideBySide;
    // The library card's list height changes with the arrangement, so both are
    // made anew. The old ones may be inside one of their own signals (the delete
    // confirmation), so they go once that has returned.
    for (QWidget* old : {static_cast<QWidget*>(preview_.data()), static_cast<QWidget*>(library_.data())}) {
        if (!old)
            continue;
        layout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    preview_ = nullptr;
    library_ = nullptr;
    layout_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (withPreview) {
        preview_ = new RecordingPreviewCard(store_, converterAvailable_, l10n_, this);
        layout_->addWidget(preview_, 1, sideBySide ? Qt::AlignTop : Qt::Alignment());
    }
    library_ = new RecordingLibraryCard(store_, sideBySide ? std::optional(libraryListHeight) : std::nullopt, theme_,
                                        l10n_, this);
    if (sideBySide) {
        library_->setFixedWidth(libraryWidth);
        layout_->addWidget(library_, 0, Qt::AlignTop);
    } else {
        layout_->addWidget(library_);
    }
}
