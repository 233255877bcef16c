#include "ui/controls/ShortcutSettingsRows.h"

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

ShortcutSettingsRows::ShortcutSettingsRows(QList<Row> rows, ConflictPlace conflictPlace,
                                           std::function<void()> restoreDefaults, LocalizationCenter& l10n,
                                           ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), l10n_(l10n), themeManager_(themeManager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);

    for (const Row& row : std::as_const(rows_)) {
        Widgets widgets;
        auto* line = new QHBoxLayout;
        widgets.title = new QLabel(this);
        widgets.conflict = new QLabel(this);
        QPalette orange = widgets.conflict->palette();
        orange.setColor(QPalette::WindowText, conflictColor());
        widgets.conflict->setPalette(orange);
        widgets.recorder = new ShortcutRecorder(
            row.shown(), [](bool) {}, [change = row.change](std::optional<KeyCombo> combo) { change(combo); }, this);
        line->addWidget(widgets.title, 0, Qt::AlignVCenter);
        if (conflictPlace == ConflictPlace::besideTitle)
            line->addWidget(widgets.conflict, 0, Qt::AlignVCenter);
        line->addStretch(1);
        if (conflictPlace == ConflictPlace::besideRecorder)
            line->addWidget(widgets.conflict, 0, Qt::AlignVCenter);
        line->addWidget(widgets.recorder, 0, Qt::AlignVCenter);
        column->addLayout(line);
        widgets_.append(widgets);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    restore_ = new StudioButton(QString(), StudioSecondaryButtonStyle{}, themeManager_, this);
    restore_->setControlSize(StudioControlSize::small);
    connect(restore_, &QAbstractButton::clicked, this, [restoreDefaults = std::move(restoreDefaults)] {
        restoreDefaults();
    });
    buttons->addWidget(restore_);
    column->addLayout(buttons);

    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &ShortcutSettingsRows::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &ShortcutSettingsRows::applyFonts);
    applyTexts();
    applyFonts();
    applyConflicts();
}

QColor ShortcutSettingsRows::conflictColor() { return QColor(255, 149, 0); }

void ShortcutSettingsRows::applyTexts()
{
    for (int i = 0; i < widgets_.size(); ++i) {
        widgets_[i].title->setText(l10n_.localized(rows_[i].title));
        widgets_[i].conflict->setText(l10n_.localized(QStringLiteral("Conflict")));
    }
    restore_->setText(l10n_.localized(QStringLiteral("Restore Default Shortcuts")));
}

void ShortcutSettingsRows::applyFonts()
{
    const double scale = themeManager_.fontScale();
    for (const Widgets& widgets : std::as_const(widgets_)) {
        widgets.title->setFont(studioFont(StudioTextStyle::rowTitle, scale));
        widgets.conflict->setFont(studioFont(StudioTextStyle::caption, scale, QFont::DemiBold));
    }
}

void ShortcutSettingsRows::applyShortcuts()
{
    for (int i = 0; i < widgets_.size(); ++i) {
        if (!widgets_[i].recorder->isRecording())
            widgets_[i].recorder->setShortcut(rows_[i].shown());
    }
}

void ShortcutSettingsRows::applyConflicts()
{
    for (int i = 0; i < widgets_.size(); ++i)
        widgets_[i].conflict->setVisible(rows_[i].inConflict());
}
