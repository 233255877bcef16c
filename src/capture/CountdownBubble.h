#pragma once

#include <QWidget>

class ThemeManager;

// The countdown's 170 × 170 bubble: the number in large bold digits over
// "Esc to cancel", on a dark rounded square.
class CountdownBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 170;
    static constexpr double cornerRadius = 28;

    explicit CountdownBubble(int value, ThemeManager& themeManager, QWidget* parent = nullptr);

    void setValue(int value);
    // The number shown.
    int shownSeconds() const { return value_; }
    // The rounded square, where the window's shape comes from without a compositor.
    QRegion shapeRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeManager& themeManager_;
    int value_;
};
