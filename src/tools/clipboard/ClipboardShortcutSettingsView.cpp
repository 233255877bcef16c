#include "tools/clipboard/ClipboardShortcutSettingsView.h"

#include "services/hotkeys/ShortcutRecorder.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/clipboard/ClipboardManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/StatusColors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

void showNote(QLabel* note, bool conflict, const std::optional<KeyCombo>& shortcut, const LocalizationCenter& l10n)
{
    // A cleared shortcut never shows the note, even with the flag still up.
    note->setVisible(conflict && shortcut.has_value());
    if (shortcut)
        note->setText(formatText(
            l10n.localized(BRIMORA_TEXT("Another app already uses %@. Click the shortcut to choose another.")),
            {shortcut->displayString().join(QLatin1Char('+'))}));
}

} // namespace

ClipboardShortcutSettingsView::ClipboardShortcutSettingsView(ClipboardManager& manager, LocalizationCenter& l10n,
                                                             ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent), manager_(manager), l10n_(l10n), themeManager_(themeManager)
{
    setObjectName(QStringLiteral("ClipboardShortcutSettingsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    popupRecorder_ = new ShortcutRecorder(
        manager_.shortcut(), [](bool) {}, [this](std::optional<KeyCombo> combo) { manager_.setShortcut(combo); }, this);
    popupRecorder_->setObjectName(QStringLiteral("popupRecorder"));
    column->addWidget(shortcutRow(popupTitle_, popupSubtitle_, popupRecorder_));
    popupConflict_ = conflictNote();
    column->addWidget(popupConflict_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    plainTextRecorder_ = new ShortcutRecorder(
        manager_.plainTextPasteShortcut(), [](bool) {},
        [this](std::optional<KeyCombo> combo) { manager_.setPlainTextPasteShortcut(combo); }, this);
    plainTextRecorder_->setObjectName(QStringLiteral("plainTextRecorder"));
    column->addWidget(shortcutRow(plainTextTitle_, plainTextSubtitle_, plainTextRecorder_));
    plainTextConflict_ = conflictNote();
    column->addWidget(plainTextConflict_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    restore_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                themeManager_, this);
    restore_->setObjectName(QStringLiteral("restoreDefaultShortcuts"));
    restore_->setControlSize(StudioControlSize::small);
    connect(restore_, &QAbstractButton::clicked, this, [this] { manager_.restoreDefaultShortcuts(); });
    buttons->addWidget(restore_);
    column->addLayout(buttons);

    connect(&manager_, &ClipboardManager::shortcutsChanged, this, &ClipboardShortcutSettingsView::sync);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &ClipboardShortcutSettingsView::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &ClipboardShortcutSettingsView::applyFonts);
    applyFonts();
    applyTexts();
}

QWidget* ClipboardShortcutSettingsView::shortcutRow(QLabel*& title, QLabel*& subtitle, ShortcutRecorder* recorder)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title = new QLabel(row);
    subtitle = new QLabel(row);
    subtitle->setWordWrap(true);
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    line->addWidget(recorder, 0, Qt::AlignVCenter);
    return row;
}

QLabel* ClipboardShortcutSettingsView::conflictNote()
{
    auto* note = new QLabel(this);
    note->setWordWrap(true);
    QPalette orange = note->palette();
    orange.setColor(QPalette::WindowText, StatusColors::orange(themeManager_.preferredColorScheme()));
    note->setPalette(orange);
    note->hide();
    return note;
}

void ClipboardShortcutSettingsView::applyTexts()
{
    popupTitle_->setText(l10n_.localized(BRIMORA_TEXT("Show clipboard history")));
    popupSubtitle_->setText(l10n_.localized(BRIMORA_TEXT("Opens floating popup anywhere on your desktop to search and paste.")));
    plainTextTitle_->setText(l10n_.localized(BRIMORA_TEXT("Paste as plain text")));
    plainTextSubtitle_->setText(
        l10n_.localized(BRIMORA_TEXT("Pastes clipboard text anywhere without fonts, colors, or background styling.")));
    restore_->setText(l10n_.localized(BRIMORA_TEXT("Restore Default Shortcuts")));
    sync();
}

void ClipboardShortcutSettingsView::applyFonts()
{
    const double scale = themeManager_.fontScale();
    for (QLabel* title : {popupTitle_, plainTextTitle_})
        title->setFont(studioFont(StudioTextStyle::rowTitle, scale));
    for (QLabel* text : {popupSubtitle_, plainTextSubtitle_, popupConflict_, plainTextConflict_})
        text->setFont(studioFont(StudioTextStyle::subtitle, scale));
}

void ClipboardShortcutSettingsView::sync()
{
    if (!popupRecorder_->isRecording())
        popupRecorder_->setShortcut(manager_.shortcut());
    if (!plainTextRecorder_->isRecording())
        plainTextRecorder_->setShortcut(manager_.plainTextPasteShortcut());
    showNote(popupConflict_, manager_.shortcutConflict(), manager_.shortcut(), l10n_);
    showNote(plainTextConflict_, manager_.plainTextShortcutConflict(), manager_.plainTextPasteShortcut(), l10n_);
}
