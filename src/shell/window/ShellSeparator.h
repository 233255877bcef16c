#pragma once

#include <QWidget>

// A one-point line in the palette's separator colour, across or down.
class ShellSeparator : public QWidget {
    Q_OBJECT
public:
    explicit ShellSeparator(Qt::Orientation orientation, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
};
