#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/displays/DisplayModels.h"
#include "ui/controls/StudioCard.h"

class DisplayManager;
class LocalizationCenter;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;
class StudioButton;
class StudioIconButton;
class StudioSymbolView;
class StudioToggleRow;
class ToolIconBadge;

// One display on the Displays page: its name, brightness route and mode, a
// menu of refresh rates and resolutions, the HiDPI switch, the resolution,
// brightness and volume sliders and the power button. Changes nothing itself:
// every control calls the manager. A slider being moved keeps its place
// through updates of the display list.
class DisplayCardView : public StudioCard {
    Q_OBJECT
public:
    DisplayCardView(ManagedDisplay display, bool canSoftDisable, ToolTheme theme, DisplayManager& manager,
                    LocalizationCenter& l10n, QWidget* parent = nullptr);

    // The English label of the display's brightness route ("Built-in" first).
    static QString brightnessModeLabel(const ManagedDisplay& display);
    // "1920 × 1080 (LoDPI) (Default)", looked up.
    static QString resolutionTitle(const DisplayResolutionOption& option, const LocalizationCenter& l10n);

    const ManagedDisplay& display() const { return display_; }
    bool canSoftDisable() const { return canSoftDisable_; }
    void setDisplay(const ManagedDisplay& display, bool canSoftDisable);

    // The slider states; an index into the display's slider options.
    double sliderIndex() const { return sliderIndex_; }
    double brightnessDraft() const { return brightnessDraft_; }
    double volumeDraft() const { return volumeDraft_; }

    QLabel* nameLabel() const { return name_; }
    QLabel* modeLabel() const { return modeBadge_; }
    QLabel* mainLabel() const { return main_; }
    QWidget* currentModeRow() const { return modeRow_; }
    QLabel* currentModeText() const { return modeText_; }
    QLabel* dpiLabel() const { return dpi_; }
    ToolIconBadge* badge() const { return badge_; }
    QToolButton* menuButton() const { return menuButton_; }
    // The "…" menu as it is now (rebuilt each time it opens).
    QMenu* modeMenu();
    StudioToggleRow* hiDPIRow() const { return hiDPI_; }
    QWidget* resolutionSection() const { return resolution_; }
    QSlider* resolutionSlider() const { return resolutionSlider_; }
    QLabel* resolutionValue() const { return resolutionValue_; }
    QSlider* brightnessSlider() const { return brightnessSlider_; }
    QLabel* brightnessPercent() const { return brightnessPercent_; }
    QLabel* dimmingNote() const { return dimmingNote_; }
    QWidget* volumeSection() const { return volume_; }
    QLabel* volumeValue() const { return volumeValue_; }
    StudioIconButton* muteButton() const { return mute_; }
    QSlider* volumeSlider() const { return volumeSlider_; }
    QWidget* powerSection() const { return power_; }
    QLabel* powerExplanation() const { return powerText_; }
    StudioButton* turnOffButton() const { return turnOff_; }

    // Editing of the resolution slider starts or ends; the end applies the option under the thumb.
    void commitResolutionSlider(bool editing);

private:
    QWidget* buildHeader();
    QWidget* buildResolutionSection();
    QWidget* buildBrightnessSection();
    QWidget* buildVolumeSection();
    QWidget* buildPowerSection();
    void syncDrafts();
    void applyDisplay();
    // Fonts, colours and fixed texts: on a new language or theme.
    void applyTexts();
    // What reads the display's state: on every update of it.
    void applyDisplayTexts();
    void applyResolutionValue();
    int roundedSliderIndex() const;
    void rebuildModeMenu();

    ManagedDisplay display_;
    bool canSoftDisable_;
    ToolTheme theme_;
    DisplayManager& manager_;
    LocalizationCenter& l10n_;

    double sliderIndex_ = 0;
    bool isDraggingResolution_ = false;
    double brightnessDraft_ = 1.0;
    bool isDraggingBrightness_ = false;
    double volumeDraft_ = 0.5;
    bool isDraggingVolume_ = false;

    ToolIconBadge* badge_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* modeBadge_ = nullptr;
    QLabel* main_ = nullptr;
    QWidget* modeRow_ = nullptr;
    QLabel* modeText_ = nullptr;
    QLabel* dpi_ = nullptr;
    QLabel* defaultMark_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    StudioToggleRow* hiDPI_ = nullptr;
    QWidget* resolution_ = nullptr;
    QLabel* resolutionTitle_ = nullptr;
    QLabel* resolutionValue_ = nullptr;
    QLabel* largerText_ = nullptr;
    QLabel* moreSpace_ = nullptr;
    QSlider* resolutionSlider_ = nullptr;
    QLabel* brightnessTitle_ = nullptr;
    QLabel* brightnessPercent_ = nullptr;
    QSlider* brightnessSlider_ = nullptr;
    QLabel* dimmingNote_ = nullptr;
    QWidget* volume_ = nullptr;
    QLabel* volumeTitle_ = nullptr;
    QLabel* volumeValue_ = nullptr;
    StudioIconButton* mute_ = nullptr;
    QSlider* volumeSlider_ = nullptr;
    QWidget* power_ = nullptr;
    QLabel* powerTitle_ = nullptr;
    QLabel* powerText_ = nullptr;
    StudioButton* turnOff_ = nullptr;
    QList<StudioSymbolView*> symbols_;
};
