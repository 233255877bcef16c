#pragma once

#include "tools/network/NetworkSettings.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class LocalizationCenter;
class NetworkSpeedMonitorController;
class QComboBox;
class QLabel;
class QVBoxLayout;
class StudioToggleRow;
class ThemeManager;

// One colour theme of the network monitor: its two colours and its name on a
// capsule, the selected one in the accent colour.
class NetworkColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    NetworkColorSwatch(NetworkColorTheme colorTheme, ThemeManager& theme, QWidget* parent = nullptr);
    NetworkColorTheme colorTheme() const { return colorTheme_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NetworkColorTheme colorTheme_;
    ThemeManager& theme_;
    bool selected_ = false;
};

// The tray network-speed card of the General tab: on/off, hide when idle, unit,
// refresh interval and colours, each written straight into the monitor.
class GeneralNetworkSpeedSection : public QObject {
    Q_OBJECT
public:
    GeneralNetworkSpeedSection(NetworkSpeedMonitorController& monitor, ThemeManager& theme, LocalizationCenter& l10n,
                               QWidget* card, QVBoxLayout* content);

    StudioToggleRow* enabledRow() const { return enabledRow_; }
    StudioToggleRow* hideWhenIdleRow() const { return hideWhenIdleRow_; }
    QComboBox* unitPicker() const { return unitPicker_; }
    QComboBox* intervalPicker() const { return intervalPicker_; }
    const QList<NetworkColorSwatch*>& swatches() const { return swatches_; }

    void sync();
    void retranslate();
    void applyFonts();

private:
    NetworkSpeedMonitorController& monitor_;
    ThemeManager& theme_;
    LocalizationCenter& l10n_;
    StudioToggleRow* enabledRow_ = nullptr;
    StudioToggleRow* hideWhenIdleRow_ = nullptr;
    QLabel* unitTitle_ = nullptr;
    QLabel* intervalTitle_ = nullptr;
    QLabel* colorsTitle_ = nullptr;
    QComboBox* unitPicker_ = nullptr;
    QComboBox* intervalPicker_ = nullptr;
    QList<NetworkColorSwatch*> swatches_;
};
