/*
 * Builds the card once in the constructor and then keeps it in step with the library through
 * signals. A change of player or of the selected video runs refresh, and a change of language runs
 * applyTexts, which ends in refresh because the title joins a localized pattern with the file
 * name. Clicks go straight to the store's library, so the card keeps no recording state of its
 * own.
 */
#include "recording/session/RecordingPreviewCard.h"

#include "recording/session/RecordingSessionStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/player/PreviewPlayerView.h"

#include <QVBoxLayout>

namespace {

constexpr int playerHeight = 210;

} // namespace

// The store and the localization center are held by reference, so both must outlive the card.
RecordingPreviewCard::RecordingPreviewCard(RecordingSessionStore& store, bool converterAvailable,
                                           LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), store_(store), l10n_(l10n)
{
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::recordScreen);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new StudioCard(QString(), QStringLiteral("play.rectangle.fill"), theme.primary, 12, this);
    outer->addWidget(card_);

    playerView_ = new PreviewPlayerView(card_);
    playerView_->setFixedHeight(playerHeight);
    card_->contentLayout()->addWidget(playerView_);

    auto* buttons = new QWidget(card_);
    auto* flow = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, buttons);
    // Buttons are made without text, which applyTexts fills in. The style parameter is generic
    // because the primary and secondary styles are different types.
    const auto addButton = [&](const auto& style, auto action) {
        auto* button = new StudioButton(QString(), style, buttons);
        button->setControlSize(StudioControlSize::small);
        connect(button, &QAbstractButton::clicked, this, action);
        flow->addWidget(button);
        return button;
    };
    openInEditor_ = addButton(StudioPrimaryButtonStyle{theme, false}, [this] { store_.library().openInStudioEditor(); });
    openDefault_ = addButton(StudioSecondaryButtonStyle{}, [this] { store_.library().openWithDefaultApplication(); });
    showInFiles_ = addButton(StudioSecondaryButtonStyle{}, [this] { store_.library().showInFiles(); });
    // Without a converter convert_ stays null, so code that uses it has to check first, as
    // applyTexts does.
    if (converterAvailable)
        convert_ = addButton(StudioSecondaryButtonStyle{}, [this] { store_.library().convertSelectedVideo(); });
    card_->contentLayout()->addWidget(buttons);

    connect(&store_.library(), &RecordingLibraryStore::playerChanged, this, &RecordingPreviewCard::refresh);
    connect(&store_.library(), &RecordingLibraryStore::selectedVideoURLChanged, this, &RecordingPreviewCard::refresh);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &RecordingPreviewCard::applyTexts);
    // Has to come after the buttons and the player view exist, since it uses them without a check.
    applyTexts();
}

void RecordingPreviewCard::applyTexts()
{
    openInEditor_->setText(l10n_.localized(QStringLiteral("Open in Studio Editor")));
    openDefault_->setText(l10n_.localized(QStringLiteral("Open in Default App")));
    showInFiles_->setText(l10n_.localized(QStringLiteral("Show in Files")));
    if (convert_)
        convert_->setText(l10n_.localized(QStringLiteral("Convert")));
    refresh();
}

void RecordingPreviewCard::refresh()
{
    // With nothing selected the title is filled with an empty name.
    const std::optional<QUrl>& url = store_.library().selectedVideoURL();
    card_->setTitle(formatText(l10n_.localized(QStringLiteral("Preview — %@")), {url ? url->fileName() : QString()}));
    playerView_->setPlayer(store_.library().player());
}
