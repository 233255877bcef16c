#pragma once

#include "services/theme/ToolTheme.h"

#include <QFuture>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class CapsuleLabel;
class LocalizationCenter;
class QComboBox;
class QGridLayout;
class QLabel;
class QToolButton;
class RecordingSessionStore;
class StudioActionTile;
class StudioButton;
class StudioChipButton;
class StudioIconButton;
class ThemeManager;
struct AreaSelectionResult;

// The first part of the Record Screen page's sources card: the three source
// tiles, the controls of the chosen source with the Refresh button, and the
// countdown chips. Reads and writes the store only.
class RecordingSourcesSection : public QWidget {
    Q_OBJECT
public:
    // How an area is chosen; the on-screen area selection unless a test gives its own.
    using AreaChooser = std::function<QFuture<std::optional<AreaSelectionResult>>()>;

    RecordingSourcesSection(RecordingSessionStore& store, ThemeManager& themeManager, LocalizationCenter& l10n,
                            AreaChooser chooseArea = {}, QWidget* parent = nullptr);

    // "1280×720": the area's size, fractions dropped.
    static QString areaSizeText(const AreaSelectionResult& area);

    const QList<StudioActionTile*>& tiles() const { return tiles_; }
    const QList<StudioChipButton*>& countdownChips() const { return chips_; }
    QComboBox* displayPicker() const { return displayPicker_; }
    QComboBox* windowPicker() const { return windowPicker_; }
    QLabel* noDisplaysText() const { return noDisplays_; }
    QLabel* noWindowsText() const { return noWindows_; }
    QToolButton* resizeMenu() const { return resizeMenu_; }
    StudioButton* pickOnScreenButton() const { return pickOnScreen_; }
    StudioButton* selectAreaButton() const { return selectArea_; }
    CapsuleLabel* areaCapsule() const { return areaCapsule_; }
    StudioIconButton* refreshButton() const { return refresh_; }

    // Awaits an area selection and writes whatever it gives to the store.
    void chooseArea();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTiles(ThemeManager& themeManager);
    QWidget* buildDisplayControls(QWidget* parent, ThemeManager& themeManager);
    QWidget* buildWindowControls(QWidget* parent, ThemeManager& themeManager);
    QWidget* buildAreaControls(QWidget* parent, ThemeManager& themeManager);
    QWidget* buildCountdown(QWidget* parent, ThemeManager& themeManager);
    void placeTiles();
    void refreshSources();
    void refreshLists();
    void refreshCountdown();
    void applyTexts();

    RecordingSessionStore& store_;
    LocalizationCenter& l10n_;
    AreaChooser chooseArea_;
    ToolTheme theme_;
    double fontScale_;

    QGridLayout* tileGrid_ = nullptr;
    int tileColumns_ = 0;
    QList<StudioActionTile*> tiles_;
    QWidget* displayControls_ = nullptr;
    QWidget* displayListed_ = nullptr;
    QComboBox* displayPicker_ = nullptr;
    QLabel* noDisplays_ = nullptr;
    QWidget* windowControls_ = nullptr;
    QWidget* windowListed_ = nullptr;
    QComboBox* windowPicker_ = nullptr;
    QLabel* noWindows_ = nullptr;
    StudioButton* pickOnScreen_ = nullptr;
    QToolButton* resizeMenu_ = nullptr;
    QWidget* areaControls_ = nullptr;
    StudioButton* selectArea_ = nullptr;
    CapsuleLabel* areaCapsule_ = nullptr;
    StudioIconButton* refresh_ = nullptr;
    QList<StudioChipButton*> chips_;
    // Labels whose English text is kept in their "englishText" property.
    QList<QWidget*> labels_;
};
