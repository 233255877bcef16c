/*
 * Builds a settings panel with a media-key switch and a shortcut recorder, both working directly
 * on the manager. User input goes to the manager, and its change signals come back through
 * applyState, which refreshes the controls. applyTexts separately refreshes wording, fonts and
 * accent when the language or theme changes. The constructor creates all the controls before it
 * connects signals and runs both refreshes, because neither refresh checks for null.
 */
#include "tools/displays/DisplayShortcutSettingsView.h"

#include "framework/ToolIDs.h"
#include "services/hotkeys/ShortcutRecorder.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/displays/DisplayManager.h"
#include "ui/controls/ShortcutSettingsRows.h"
#include "ui/controls/StudioToggleRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
}

DisplayShortcutSettingsView::DisplayShortcutSettingsView(DisplayManager& manager, LocalizationCenter& l10n,
                                                         QWidget* parent)
    : QWidget(parent), manager_(manager), l10n_(l10n)
{
    setObjectName(QStringLiteral("DisplayShortcutSettingsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // Title and subtitle start empty; applyTexts fills them in before the constructor ends.
    mediaKeys_ = new StudioToggleRow(QString(), QString(), manager_.mediaKeysEnabled(),
                                     ToolTheme::forKey(ToolThemeKey::displays).primary, nullptr, this);
    mediaKeys_->setObjectName(QStringLiteral("DisplayShortcutSettingsView.mediaKeys"));
    connect(mediaKeys_, &StudioToggleRow::toggled, this, [this](bool on) { manager_.setMediaKeysEnabled(on); });
    column->addWidget(mediaKeys_);

    // The manager stores the combination and registers it again.
    recorder_ = new ShortcutRecorder(
        manager_.powerShortcut().togglePowerShortcut(), [](bool) {},
        [this](std::optional<KeyCombo> combo) { manager_.powerShortcut().setTogglePowerShortcut(combo); }, this);
    recorder_->setObjectName(QStringLiteral("DisplayShortcutSettingsView.powerRecorder"));
    // The label members are still null when passed in here, and applyTexts later uses them
    // unchecked, so this call has to come before it.
    column->addWidget(ShortcutSettingsRows::subtitledRow(powerTitle_, powerSubtitle_, recorder_, this));

    // Changes made elsewhere also arrive through these signals, so several open views show the
    // same state.
    connect(&manager_, &DisplayManager::mediaKeysEnabledChanged, this, &DisplayShortcutSettingsView::applyState);
    connect(&manager_.powerShortcut(), &DisplayPowerShortcut::togglePowerShortcutChanged, this, &DisplayShortcutSettingsView::applyState);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &DisplayShortcutSettingsView::applyTexts);
    // A theme change can alter the font scale and the accent, so it takes the same path as a
    // language change.
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &DisplayShortcutSettingsView::applyTexts);
    applyState();
    applyTexts();
}

void DisplayShortcutSettingsView::applyState()
{
    {
        // Without the blocker, a toggled signal from setOn would write the value straight back to
        // the manager. The inner scope ends the blocking right after.
        const QSignalBlocker quiet(mediaKeys_);
        mediaKeys_->setOn(manager_.mediaKeysEnabled());
    }
    // A recording in progress is left alone, so an outside change doesn't replace what the user is
    // entering. The comparison skips a needless set when the change came from this recorder.
    if (!recorder_->isRecording() && recorder_->shortcut() != manager_.powerShortcut().togglePowerShortcut())
        recorder_->setShortcut(manager_.powerShortcut().togglePowerShortcut());
}

void DisplayShortcutSettingsView::applyTexts()
{
    const double scale = ThemeManager::shared().fontScale();
    const QColor accent = ToolTheme::forKey(ToolThemeKey::displays).primary;
    mediaKeys_->setAccent(accent);
    // The English sentence is itself the lookup key, so rewording it here also changes which
    // translation is requested.
    mediaKeys_->setTitle(l10n_.localized(QStringLiteral("Use Keyboard Brightness & Volume Keys")));
    mediaKeys_->setSubtitle(l10n_.localized(
        QStringLiteral("Adjust whichever external display has the pointer (hold Alt+Shift for fine steps).")));
    powerTitle_->setFont(studioFont(StudioTextStyle::rowTitle, scale));
    powerTitle_->setText(l10n_.localized(QStringLiteral("Toggle External Display Power")));
    powerSubtitle_->setFont(studioFont(StudioTextStyle::subtitle, scale));
    powerSubtitle_->setText(l10n_.localized(QStringLiteral(
        "Turn off an external monitor cleanly without unplugging cables, or turn all displays back on.")));
}
