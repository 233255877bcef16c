#pragma once

#include "ui/controls/StudioButton.h"

#include <QTimer>

// A Studio button of the scrolling capture HUD: a symbol before its title,
// or, while busy, a small spinning progress mark in place of the symbol.
class ScrollingCaptureHUDButton : public StudioButton {
    Q_OBJECT
public:
    ScrollingCaptureHUDButton(const StudioPrimaryButtonStyle& style, ThemeManager& themeManager,
                              QWidget* parent = nullptr);
    ScrollingCaptureHUDButton(const StudioSecondaryButtonStyle& style, ThemeManager& themeManager,
                              QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    bool isBusy() const { return busy_; }
    void setBusy(bool busy);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUp();
    double markSide() const;

    QString symbol_;
    bool busy_ = false;
    QTimer spin_;
    int spinStep_ = 0;
};
