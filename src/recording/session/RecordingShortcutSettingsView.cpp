#include "recording/session/RecordingShortcutSettingsView.h"

#include "services/hotkeys/ShortcutRecorder.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int rowSpacing = 10;

} // namespace

RecordingShortcutSettingsView::RecordingShortcutSettingsView(RecordingShortcutController& shortcuts,
                                                             LocalizationCenter& l10n, QWidget* parent)
    : RecordingShortcutSettingsView(shortcuts, l10n, ThemeManager::shared(), parent)
{
}

RecordingShortcutSettingsView::RecordingShortcutSettingsView(RecordingShortcutController& shortcuts,
                                                             LocalizationCenter& l10n, ThemeManager& themeManager,
                                                             QWidget* parent)
    : QWidget(parent), shortcuts_(shortcuts), l10n_(l10n), themeManager_(themeManager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);

    for (Action action : RecordingShortcutController::allActions()) {
        Row row;
        auto* line = new QHBoxLayout;
        row.title = new QLabel(this);
        row.conflict = new QLabel(this);
        QPalette orange = row.conflict->palette();
        orange.setColor(QPalette::WindowText, conflictColor());
        row.conflict->setPalette(orange);
        row.recorder = new ShortcutRecorder(
            shownCombo(action), [](bool) {},
            [this, action](std::optional<KeyCombo> combo) { shortcuts_.setShortcut(action, combo); }, this);
        line->addWidget(row.title, 0, Qt::AlignVCenter);
        line->addStretch(1);
        line->addWidget(row.conflict, 0, Qt::AlignVCenter);
        line->addWidget(row.recorder, 0, Qt::AlignVCenter);
        column->addLayout(line);
        rows_.insert(action, row);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    restore_ = new StudioButton(QString(), StudioSecondaryButtonStyle{}, themeManager_, this);
    restore_->setControlSize(StudioControlSize::small);
    connect(restore_, &QAbstractButton::clicked, &shortcuts_, &RecordingShortcutController::restoreDefaults);
    buttons->addWidget(restore_);
    column->addLayout(buttons);

    connect(&shortcuts_, &RecordingShortcutController::shortcutsChanged, this,
            &RecordingShortcutSettingsView::applyShortcuts);
    connect(&shortcuts_, &RecordingShortcutController::conflictsChanged, this,
            &RecordingShortcutSettingsView::applyConflicts);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &RecordingShortcutSettingsView::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &RecordingShortcutSettingsView::applyFonts);
    applyTexts();
    applyFonts();
    applyConflicts();
}

QColor RecordingShortcutSettingsView::conflictColor() { return QColor(255, 149, 0); }

std::optional<KeyCombo> RecordingShortcutSettingsView::shownCombo(Action action) const
{
    const std::optional<KeyCombo> combo = shortcuts_.combo(action);
    if (combo && !RecordingShortcutController::fitsRegistration(*combo))
        return std::nullopt;
    return combo;
}

void RecordingShortcutSettingsView::applyTexts()
{
    for (auto row = rows_.cbegin(); row != rows_.cend(); ++row) {
        row->title->setText(l10n_.localized(RecordingShortcutController::title(row.key())));
        row->conflict->setText(l10n_.localized(QStringLiteral("Conflict")));
    }
    restore_->setText(l10n_.localized(QStringLiteral("Restore Default Shortcuts")));
}

void RecordingShortcutSettingsView::applyFonts()
{
    const double scale = themeManager_.fontScale();
    for (const Row& row : std::as_const(rows_)) {
        row.title->setFont(studioFont(StudioTextStyle::rowTitle, scale));
        row.conflict->setFont(studioFont(StudioTextStyle::caption, scale, QFont::DemiBold));
    }
}

void RecordingShortcutSettingsView::applyShortcuts()
{
    for (auto row = rows_.cbegin(); row != rows_.cend(); ++row) {
        if (!row->recorder->isRecording())
            row->recorder->setShortcut(shownCombo(row.key()));
    }
}

void RecordingShortcutSettingsView::applyConflicts()
{
    for (auto row = rows_.cbegin(); row != rows_.cend(); ++row)
        row->conflict->setVisible(shortcuts_.conflicts().contains(row.key()));
}
