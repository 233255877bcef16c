#pragma once

#include "ui/controls/StudioButton.h"

// A Studio button with a symbol before its label, such as the toast's "Pin".
class CaptureToastSymbolButton : public StudioButton {
    Q_OBJECT
public:
    CaptureToastSymbolButton(QString symbol, const QString& text, const StudioSecondaryButtonStyle& style,
                             ThemeManager& themeManager, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double symbolSide() const;
    static constexpr double gap = 4;

    QString symbol_;
};
