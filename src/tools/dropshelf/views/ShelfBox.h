#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A rounded box behind its children, in fills of the scheme.
class ShelfBox : public QWidget {
public:
    // border: none draws no border.
    ShelfBox(double radius, std::function<QColor(bool dark)> fill, std::function<QColor(bool dark)> border,
             QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    std::function<QColor(bool)> fill_;
    std::function<QColor(bool)> border_;
};
