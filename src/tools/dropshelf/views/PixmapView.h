#pragma once

#include <QPixmap>
#include <QWidget>

// A pixmap drawn to the widget's size, a square of the given side.
class PixmapView : public QWidget {
public:
    PixmapView(QPixmap pixmap, int side, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
};
