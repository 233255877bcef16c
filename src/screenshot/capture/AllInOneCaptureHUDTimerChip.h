#pragma once

#include <QAbstractButton>
#include <QColor>

class ThemeManager;

// A self-timer choice of the bar: a short text on a capsule, filled with the
// tool's colour while it is the chosen delay. The choice is the caller's: a
// click reports itself and changes nothing.
class AllInOneCaptureHUDTimerChip : public QAbstractButton {
    Q_OBJECT
public:
    AllInOneCaptureHUDTimerChip(QColor themePrimary, ThemeManager& themeManager, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QColor fillColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont chipFont() const;

    QColor themePrimary_;
    ThemeManager& themeManager_;
    bool selected_ = false;
};
