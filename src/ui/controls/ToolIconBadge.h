#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QWidget>

class ThemeManager;

// A tool's symbol on a rounded square in the tool's badge colours, with a soft
// gradient, a hairline outline and a small shadow. Light or dark is read from
// the widget's own palette; the accent placeholder colour draws the user's accent.
class ToolIconBadge : public QWidget {
    Q_OBJECT
public:
    ToolIconBadge(QString symbol, ToolTheme theme, double size, bool onAccentSelection, QWidget* parent = nullptr);
    // With a theme manager of the caller's own (tests); the others use the shared one.
    ToolIconBadge(QString symbol, ToolTheme theme, double size, bool onAccentSelection, ThemeManager& themeManager,
                  QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    const ToolTheme& theme() const { return theme_; }
    double badgeSize() const { return size_; }
    bool onAccentSelection() const { return onAccentSelection_; }
    void setSymbol(const QString& symbol);
    void setTheme(const ToolTheme& theme);
    void setOnAccentSelection(bool on);

    ColorScheme colorScheme() const;
    // The colours drawn, the placeholder replaced by the user's accent.
    QColor fillColor() const;
    QColor iconColor() const;

    static double cornerRadius(double size) { return size * 0.24; }
    static double symbolSize(double size) { return size * 0.52; }
    static double outlineWidth(bool onAccentSelection) { return onAccentSelection ? 1.0 : 0.75; }
    static QColor outlineColor(bool onAccentSelection, ColorScheme scheme);
    static QColor shadowColor(ColorScheme scheme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateShadow();

    QString symbol_;
    ToolTheme theme_;
    double size_;
    bool onAccentSelection_;
    ThemeManager& themeManager_;
};
