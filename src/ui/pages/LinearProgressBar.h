#pragma once

#include <QColor>
#include <QWidget>

// A thin determinate progress bar tinted with a colour; the value is held to 0…1.
class LinearProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgressBar(QWidget* parent = nullptr);

    // A value that is not a finite number shows an empty bar.
    void setValue(double value);
    double value() const { return value_; }
    void setTint(const QColor& tint);
    QColor tint() const { return tint_; }

    QSize sizeHint() const override { return {120, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_ = 0;
    QColor tint_;
};
