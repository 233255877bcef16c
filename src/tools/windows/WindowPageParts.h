#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/windows/EasyMoveModifierPreset.h"

#include <QList>
#include <QWidget>

class StudioChipButton;
class WindowManagerPreferences;

// The three easy-move modifier chips over the manager's preset; a press
// chooses that preset.
class EasyMovePresetChips : public QWidget {
    Q_OBJECT
public:
    EasyMovePresetChips(WindowManagerPreferences& preferences, ToolTheme theme, QWidget* parent = nullptr);

    StudioChipButton* chip(EasyMoveModifierPreset preset) const { return chips_.value(int(preset)); }
    void refresh();

private:
    WindowManagerPreferences& preferences_;
    QList<StudioChipButton*> chips_;
};

// A one-pixel line in the text colour at the given opacity.
class WindowPageDivider : public QWidget {
    Q_OBJECT
public:
    explicit WindowPageDivider(double opacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double opacity_;
};
