#pragma once

#include <QWidget>

// The compact card's decorative close mark: "xmark" on a faint circle.
class CloseMark : public QWidget {
public:
    CloseMark(double scale, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double scale_;
};
