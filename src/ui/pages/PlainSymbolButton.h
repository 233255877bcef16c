#pragma once

#include <QAbstractButton>
#include <QColor>

// A symbol as a plain button, optionally centred on a faint disc: the cancel
// cross of a running job, a row's remove control, the search field's clear button.
class PlainSymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    // side: the symbol's size; frame: the clickable square (at least side).
    PlainSymbolButton(QString symbol, double side, double frame, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    void setSymbolSide(double side);
    // Opacity of the primary colour filling the disc; 0 draws no disc.
    void setDiscOpacity(double opacity);
    // How opaque the symbol is at rest and while pressed (1 and 0.6 unless set).
    void setOpacities(double resting, double pressed);
    // Secondary unless set.
    void setSymbolColor(const QColor& color);
    QColor symbolColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double side_;
    double frame_;
    double discOpacity_ = 0;
    double restingOpacity_ = 1;
    double pressedOpacity_ = 0.6;
    QColor color_;
};
