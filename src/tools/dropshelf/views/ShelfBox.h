#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A rounded box behind its children, in fills of the scheme.
class ShelfBox : public QWidget {
public:
    enum class Stroke { solid, dashed };

    // border: none draws no border.
    ShelfBox(double radius, std::function<QColor(bool dark)> fill, std::function<QColor(bool dark)> border,
             QWidget* parent, Stroke stroke = Stroke::solid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    std::function<QColor(bool)> fill_;
    std::function<QColor(bool)> border_;
    Stroke stroke_;
};
