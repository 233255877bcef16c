#include "screenshot/capture/ScreenshotShortcutSettingsView.h"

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

ScreenshotShortcutSettingsView::ScreenshotShortcutSettingsView(ScreenshotShortcutController& shortcuts,
                                                               LocalizationCenter& l10n, QWidget* parent)
    : ScreenshotShortcutSettingsView(shortcuts, l10n, ThemeManager::shared(), parent)
{
}

ScreenshotShortcutSettingsView::ScreenshotShortcutSettingsView(ScreenshotShortcutController& shortcuts,
                                                               LocalizationCenter& l10n, ThemeManager& themeManager,
                                                               QWidget* parent)
    : QWidget(parent), shortcuts_(shortcuts), l10n_(l10n), themeManager_(themeManager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);

    for (Action action : ScreenshotShortcutController::allActions()) {
        Row row;
        auto* line = new QHBoxLayout;
        row.title = new QLabel(this);
        row.conflict = new QLabel(this);
        QPalette orange = row.conflict->palette();
        orange.setColor(QPalette::WindowText, conflictColor());
        row.conflict->setPalette(orange);
        row.recorder = new ShortcutRecorder(
            shortcuts_.combo(action), [](bool) {},
            [this, action](std::optional<KeyCombo> combo) { shortcuts_.setCombo(combo, action); }, this);
        line->addWidget(row.title, 0, Qt::AlignVCenter);
        line->addWidget(row.conflict, 0, Qt::AlignVCenter);
        line->addStretch(1);
        line->addWidget(row.recorder, 0, Qt::AlignVCenter);
        column->addLayout(line);
        rows_.insert(action, row);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    restore_ = new StudioButton(QString(), StudioSecondaryButtonStyle{}, themeManager_, this);
    restore_->setControlSize(StudioControlSize::small);
    connect(restore_, &QAbstractButton::clicked, &shortcuts_, &ScreenshotShortcutController::restoreDefaults);
    buttons->addWidget(restore_);
    column->addLayout(buttons);

    connect(&shortcuts_, &ScreenshotShortcutController::shortcutsChanged, this,
            &ScreenshotShortcutSettingsView::applyShortcuts);
    connect(&shortcuts_, &ScreenshotShortcutController::conflictsChanged, this,
            &ScreenshotShortcutSettingsView::applyConflicts);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &ScreenshotShortcutSettingsView::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &ScreenshotShortcutSettingsView::applyFonts);
    applyTexts();
    applyFonts();
    applyConflicts();
}

QColor ScreenshotShortcutSettingsView::conflictColor() { return QColor(255, 149, 0); }

void ScreenshotShortcutSettingsView::applyTexts()
{
    for (auto row = rows_.cbegin(); row != rows_.cend(); ++row) {
        row->title->setText(l10n_.localized(ScreenshotShortcutController::title(row.key())));
        row->conflict->setText(l10n_.localized(QStringLiteral("Conflict")));
    }
    restore_->setText(l10n_.localized(QStringLiteral("Restore Default Shortcuts")));
}

void ScreenshotShortcutSettingsView::applyFonts()
{
    const double scale = themeManager_.fontScale();
    for (const Row& row : std::as_const(rows_)) {
        row.title->setFont(studioFont(StudioTextStyle::rowTitle, scale));
        row.conflict->setFont(studioFont(StudioTextStyle::caption, scale, QFont::DemiBold));
    }
}

void ScreenshotShortcutSettingsView::applyShortcuts()
{
    for (auto row = rows_.cbegin(); row != rows_.cend(); ++row) {
        if (!row->recorder->isRecording())
            row->recorder->setShortcut(shortcuts_.combo(row.key()));
    }
}

void ScreenshotShortcutSettingsView::applyConflicts()
{
    for (auto row = rows_.cbegin(); row != rows_.cend(); ++row)
        row->conflict->setVisible(shortcuts_.conflicts().contains(row.key()));
}
