#pragma once

#include "services/hotkeys/KeyCombo.h"
#include "services/theme/ToolTheme.h"
#include "tools/windows/WindowAction.h"
#include "ui/controls/StudioCard.h"

#include <functional>
#include <optional>

class ElidedLabel;
class ShortcutRecorder;
class StudioIconButton;
class StudioSymbolView;
class WindowSnapPreviewIcon;

// One window action on the page: where it puts a window, its title, a mark
// when its shortcut could not be registered, its recorder and a button that
// applies it to the previous application's window. Holds no manager; the page
// hands it the values and the two callbacks.
class WindowActionTile : public StudioCard {
    Q_OBJECT
public:
    using ShortcutChange = std::function<void(std::optional<KeyCombo>)>;

    WindowActionTile(WindowAction action, ToolTheme theme, std::optional<KeyCombo> combo, bool isConflicted,
                     ShortcutChange onShortcutChange, std::function<void()> onApply, QWidget* parent = nullptr);

    static constexpr double minimumTitleScale = 0.84;
    static QColor conflictColor();

    WindowAction action() const { return action_; }
    bool isConflicted() const { return isConflicted_; }
    // The recorder is left alone while it records.
    void setCombo(const std::optional<KeyCombo>& combo);
    void setConflicted(bool conflicted);
    void applyTexts();

    ElidedLabel* titleLabel() const { return title_; }
    StudioSymbolView* warning() const { return warning_; }
    ShortcutRecorder* recorder() const { return recorder_; }
    StudioIconButton* playButton() const { return play_; }
    WindowSnapPreviewIcon* icon() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowAction action_;
    ToolTheme theme_;
    bool isConflicted_ = false;
    WindowSnapPreviewIcon* icon_ = nullptr;
    ElidedLabel* title_ = nullptr;
    StudioSymbolView* warning_ = nullptr;
    ShortcutRecorder* recorder_ = nullptr;
    StudioIconButton* play_ = nullptr;
};
