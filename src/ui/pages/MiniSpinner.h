#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// An indeterminate progress indicator at the mini control size: a ring of
// fading spokes that turns while the spinner is shown.
class MiniSpinner : public QWidget {
    Q_OBJECT
public:
    explicit MiniSpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {12, 12}; }
    int step() const { return step_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int step_ = 0;
};
