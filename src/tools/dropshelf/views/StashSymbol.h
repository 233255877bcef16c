#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A symbol of the icon table, in a colour or the secondary label colour.
class StashSymbol : public QWidget {
public:
    // color: invalid draws in the secondary label colour of the scheme in effect.
    StashSymbol(QString symbol, double side, QColor color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor color_;
};
