#pragma once

#include "ui/controls/StudioButtonStyles.h"

#include <QAbstractButton>

class ThemeManager;

// A small bordered button of the bar's tools row: a symbol before its title,
// in the Studio's secondary button style at the mini control size.
class AllInOneCaptureHUDToolButton : public QAbstractButton {
    Q_OBJECT
public:
    AllInOneCaptureHUDToolButton(QString symbol, StudioSecondaryButtonStyle style, ThemeManager& themeManager,
                                 QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    const StudioSecondaryButtonStyle& buttonStyle() const { return style_; }
    void setButtonStyle(const StudioSecondaryButtonStyle& style);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;

    QString symbol_;
    StudioSecondaryButtonStyle style_;
    ThemeManager& themeManager_;
    bool hovered_ = false;
};
