#pragma once

#include "services/theme/Appearance.h"

#include <QAbstractButton>
#include <QColor>

class ThemeManager;

// An on/off switch at the regular control size: a pill track, tinted while on,
// with a white knob. Checkable; toggled(bool) reports every change.
class StudioSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit StudioSwitch(QColor accent, QWidget* parent = nullptr);
    StudioSwitch(QColor accent, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr int trackWidth = 38;
    static constexpr int trackHeight = 22;

    QColor accent() const { return accent_; }
    void setAccent(const QColor& accent);
    ColorScheme colorScheme() const;
    // The user's accent in place of the placeholder while on; a neutral track while off.
    QColor trackColor() const;
    QRectF knobRect() const;

    QSize sizeHint() const override { return {trackWidth, trackHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
    ThemeManager& themeManager_;
};
