#pragma once

#include <QWidget>

class ThemeManager;

// The self-timer's 170 × 170 bubble: the whole seconds left in large digits
// inside a ring that empties as the time runs out, in the user's light or dark
// scheme and accent.
class CountdownBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 170;

    CountdownBubble(int seconds, ThemeManager& themeManager, QWidget* parent = nullptr);

    void setRemaining(double seconds);
    // The number shown: the seconds left, rounded up.
    int shownSeconds() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeManager& themeManager_;
    double total_;
    double remaining_;
};
