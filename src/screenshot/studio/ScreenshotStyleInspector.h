#pragma once

#include "screenshot/studio/StyleInspectorRules.h"
#include "services/theme/ToolTheme.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <utility>
#include <optional>

class LocalizationCenter;
class QColorDialog;
class QComboBox;
class QGridLayout;
class QLabel;
class QSlider;
class QStackedLayout;
class QVBoxLayout;
class FillTabButton;
class StudioButton;
class StudioCard;
enum class StudioControlSize;
class StyleSwatchButton;
class ThemeManager;
class WallpaperLibrary;

// The Studio's fixed-width style column: the Background card (fill tabs,
// gradient, solid colour, wallpaper and blur), the Frame & Geometry card
// (sliders, frame and aspect pickers, Reset Style) and the Export card. It
// edits the document style only through its binding and calls
// onStyleWillChange before every change the user starts, so each is one undo step.
class ScreenshotStyleInspector : public QWidget {
    Q_OBJECT
public:
    using FillTab = StyleInspectorRules::FillTab;

    struct Binding {
        std::function<ScreenshotStyle()> get;
        std::function<void(const ScreenshotStyle&)> set;
    };
    struct Callbacks {
        std::function<void()> onStyleWillChange;
        std::function<void()> onResetStyle;
        std::function<void()> onCopy;
        std::function<void()> onCopyAndClose;
        std::function<void()> onPinToScreen;
        std::function<void()> onSavePNG;
        std::function<void()> onSaveJPEG;
        std::function<void()> onSendToBgRemover;
    };
    // Milliseconds of a steady clock; tests move it by hand.
    using Clock = std::function<qint64()>;

    static constexpr int columnWidth = 304;
    static constexpr qint64 colorUndoIntervalMs = 600;
    static constexpr double blurMaximum = 40;
    // Slider positions per unit, so the integer slider moves as if continuous.
    static constexpr double paddingSteps = 100;
    static constexpr double cornerSteps = 100;
    static constexpr double shadowSteps = 10000;
    static constexpr double blurSteps = 100;
    static inline const QColor initialSolidColor = QColor::fromRgbF(0.16f, 0.45f, 0.94f, 1);

    ScreenshotStyleInspector(Binding style, WallpaperLibrary& wallpapers, Callbacks callbacks,
                             ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);
    ~ScreenshotStyleInspector() override;

    void setClock(Clock clock) { clock_ = std::move(clock); }
    void setOutputPixelSize(std::optional<QSize> size);
    void setDidCopyExport(bool copied);
    // Remove Background → shows only while its tool is installed.
    void setShowsRemoveBackground(bool shows);
    // The style changed (any writer); refreshes the controls and, for a new
    // fill, runs the fill-change rule.
    void styleDidChange();

    // The inspector's own state.
    FillTab selectedFillTab() const { return selectedFillTab_; }
    QColor solidColor() const { return solidColor_; }

    // The operations behind the controls.
    void selectFillTab(FillTab tab);
    void applyGradientPreset(ScreenshotStyle::GradientPreset preset);
    void solidColorDidChange(const QColor& color);
    void applySolidSwatch(const RGBAColor& color);
    void applyWallpaper(const QString& path);
    void chooseWallpaperImage();
    void setWindowFrame(ScreenshotStyle::WindowFrame frame);
    void setAspect(ScreenshotStyle::AspectRatioPreset aspect);
    void syncFromStyle();
    void fillDidChange(const ScreenshotStyle::Fill& fill);
    void loadWallpapersIfNeeded();
    // Opens the colour picker (non-modal, no alpha) at solidColor.
    void openColorPicker();

    // The controls, for tests and the page.
    FillTabButton* tabButton(FillTab tab) const;
    QList<StyleSwatchButton*> gradientSwatches() const { return gradientSwatches_; }
    QList<StyleSwatchButton*> solidSwatchButtons() const { return solidSwatches_; }
    QList<StyleSwatchButton*> wallpaperThumbnails() const { return wallpaperThumbs_; }
    StyleSwatchButton* colorWell() const { return colorWell_; }
    QColorDialog* colorDialog() const;
    QLabel* wallpaperHint() const { return wallpaperHint_; }
    StudioButton* chooseImageButton() const { return chooseImage_; }
    QSlider* blurSlider() const { return blurSlider_; }
    QLabel* blurLabel() const { return blurLabel_; }
    QSlider* paddingSlider() const { return paddingSlider_; }
    QSlider* cornerSlider() const { return cornerSlider_; }
    QSlider* shadowSlider() const { return shadowSlider_; }
    QLabel* paddingValue() const { return paddingValue_; }
    QLabel* cornerValue() const { return cornerValue_; }
    QLabel* shadowValue() const { return shadowValue_; }
    QComboBox* framePicker() const { return framePicker_; }
    QComboBox* aspectPicker() const { return aspectPicker_; }
    StudioButton* resetStyleButton() const { return resetStyle_; }
    QLabel* finalSizeLabel() const { return finalSize_; }
    StudioButton* copyAndCloseButton() const { return copyAndClose_; }
    StudioButton* copyButton() const { return copy_; }
    StudioButton* savePNGButton() const { return savePNG_; }
    StudioButton* saveJPEGButton() const { return saveJPEG_; }
    StudioButton* pinButton() const { return pin_; }
    StudioButton* removeBackgroundButton() const { return removeBackground_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildBackgroundCard();
    QWidget* buildGeometryCard();
    QWidget* buildExportCard();
    QWidget* buildWallpaperPane(QWidget* parent);
    QSlider* addSliderRow(QVBoxLayout* column, const QString& title, double steps, double maximum,
                          double ScreenshotStyle::*field, QLabel** valueLabel);
    void connectSlider(QSlider* slider, double steps, double ScreenshotStyle::*field);
    void rebuildWallpaperGrid();

    // Writes a new style through the binding.
    void write(const std::function<void(ScreenshotStyle&)>& change);
    void willChange();
    // Assigns solidColor without the picker's handler recording it.
    void assignSolidColor(const QColor& color);
    void refresh();
    void refreshTexts();
    // A label with its English key, relabelled when the language changes.
    QLabel* caption(const QString& key, QWidget* parent, bool secondary);
    StudioButton* button(const QString& key, bool primary, QColor accent, bool fullWidth, StudioControlSize size,
                         QWidget* parent);

    Binding style_;
    WallpaperLibrary& wallpapers_;
    Callbacks callbacks_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    Clock clock_;

    QColor solidColor_ = initialSolidColor;
    FillTab selectedFillTab_ = FillTab::gradient;
    bool suppressSolidOnChange_ = false;
    std::optional<qint64> lastColorUndoTime_;
    std::optional<ScreenshotStyle::Fill> shownFill_;
    std::optional<QSize> outputPixelSize_;
    bool didCopyExport_ = false;

    QList<FillTabButton*> tabs_;
    QStackedLayout* panes_ = nullptr;
    QList<StyleSwatchButton*> gradientSwatches_;
    QList<StyleSwatchButton*> solidSwatches_;
    QList<StyleSwatchButton*> wallpaperThumbs_;
    StyleSwatchButton* colorWell_ = nullptr;
    QPointer<QColorDialog> colorDialog_;
    QGridLayout* wallpaperGrid_ = nullptr;
    QWidget* wallpaperGridHolder_ = nullptr;
    QLabel* wallpaperHint_ = nullptr;
    StudioButton* chooseImage_ = nullptr;
    QLabel* blurLabel_ = nullptr;
    QSlider* blurSlider_ = nullptr;
    // Labels and buttons whose texts follow the language, with their English keys.
    QList<std::pair<QPointer<QWidget>, QString>> texts_;
    QList<std::pair<StudioCard*, QString>> cardTitles_;

    QLabel* geometryTitle_ = nullptr;
    QSlider* paddingSlider_ = nullptr;
    QSlider* cornerSlider_ = nullptr;
    QSlider* shadowSlider_ = nullptr;
    QLabel* paddingValue_ = nullptr;
    QLabel* cornerValue_ = nullptr;
    QLabel* shadowValue_ = nullptr;
    QComboBox* framePicker_ = nullptr;
    QComboBox* aspectPicker_ = nullptr;
    StudioButton* resetStyle_ = nullptr;

    QLabel* finalSize_ = nullptr;
    StudioButton* copyAndClose_ = nullptr;
    StudioButton* copy_ = nullptr;
    StudioButton* savePNG_ = nullptr;
    StudioButton* saveJPEG_ = nullptr;
    StudioButton* pin_ = nullptr;
    StudioButton* removeBackground_ = nullptr;
};
