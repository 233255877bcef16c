#pragma once

#include "menubar/panel/MenuBarModuleServices.h"
#include "tools/utilities/PickedColorRecord.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class LocalizationCenter;
class QMenu;
class QTimer;
class QToolButton;
class ThemeManager;
struct MenuBarFontSet;

// A utility tile's main button: a symbol (or a colour swatch) and one line of text.
class MenuBarUtilityButton : public QAbstractButton {
public:
    MenuBarUtilityButton(int height, int leadingInset, int trailingInset, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const QColor& color, double side);
    void setSwatch(const std::optional<QColor>& swatch);
    // narrow: what shows in place of text when the tile is too narrow for it
    // (a countdown without its title), so nothing is cut off.
    void setLabel(const QString& text, const QFont& font, const QColor& color,
                  const std::optional<QString>& narrow = std::nullopt);
    // The line as drawn at the present width.
    QString shownText() const;
    const QString& symbol() const { return symbol_; }
    const std::optional<QColor>& swatch() const { return swatch_; }
    QColor labelColor() const { return labelColor_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int height_;
    int leadingInset_;
    int trailingInset_;
    QString symbol_;
    QColor symbolColor_;
    double symbolSide_ = 14;
    std::optional<QColor> swatch_;
    QColor labelColor_;
    std::optional<QString> narrow_;

    QRectF textRect() const;
};

// A tile of the utilities block: the main button alone, or beside a divider
// and a chevron that opens the tile's menu.
class MenuBarUtilityTile : public QWidget {
public:
    MenuBarUtilityTile(const MenuBarFontSet& fonts, ColorScheme scheme, bool split, QWidget* parent = nullptr);

    MenuBarUtilityButton* mainButton() const { return main_; }
    // Null on a plain tile.
    QToolButton* chevron() const { return chevron_; }
    QMenu* menu() const { return menu_; }
    bool isActive() const { return active_; }
    void setActive(bool active);
    QColor fillColor() const;
    QColor borderColor() const;
    QColor dividerColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorScheme scheme_;
    MenuBarUtilityTileMetrics metrics_;
    bool active_ = false;
    MenuBarUtilityButton* main_;
    QToolButton* chevron_ = nullptr;
    QMenu* menu_ = nullptr;
};

// Keep-awake and the colour picker, each with its menu, then the scratchpad and
// the QR code: one click to each quick utility.
class MenuBarUtilitiesModule : public QWidget {
public:
    struct Services {
        KeepAwakeController& keepAwake;
        ColorPickerController& colorPicker;
        QuickScratchpadController* scratchpad = nullptr;
        QRCodeController* qrCode = nullptr;
    };

    MenuBarUtilitiesModule(const MenuBarFontSet& fonts, std::function<void()> dismissMenuBar,
                           std::optional<bool> overrideKeepAwakeActive, std::optional<QString> overrideKeepAwakeLabel,
                           ColorScheme scheme, Services services, bool hasBattery, ThemeManager& theme,
                           LocalizationCenter& l10n, QWidget* parent = nullptr);

    MenuBarUtilityTile* keepAwakeTile() const { return keepAwakeTile_; }
    MenuBarUtilityTile* colorTile() const { return colorTile_; }
    MenuBarUtilityTile* scratchpadTile() const { return scratchpadTile_; }
    MenuBarUtilityTile* qrTile() const { return qrTile_; }
    // The tile's text now: "Keep Awake", or with " · " and the time left.
    QString keepAwakeText() const;
    bool isTicking() const;
    // The menus as they are built each time they open.
    void fillKeepAwakeMenu(QMenu& menu);
    void fillColorMenu(QMenu& menu);
    // "#FF8800", or with " · " and the rgb or hsl text.
    static QString recentColorTitle(const PickedColorRecord& record, ColorCopyFormat format);

private:
    void syncKeepAwake();
    void showKeepAwakeText();
    void syncColor();
    bool keepAwakeShownActive() const;

    const MenuBarFontSet& fonts_;
    std::function<void()> dismissMenuBar_;
    std::optional<bool> overrideActive_;
    std::optional<QString> overrideLabel_;
    ColorScheme scheme_;
    Services services_;
    bool hasBattery_;
    LocalizationCenter& l10n_;
    MenuBarUtilityTile* keepAwakeTile_;
    MenuBarUtilityTile* colorTile_;
    MenuBarUtilityTile* scratchpadTile_;
    MenuBarUtilityTile* qrTile_;
    QTimer* ticker_;
};
