#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"

#include <optional>

// What a key press in the Studio window means to the page. Modifiers are the
// ones compared exactly (Ctrl stands for the command key); Caps Lock, Num Lock
// and the keypad never count.
struct StudioKeyPress {
    // The stored key code of the key (its unshifted keysym on the layout), if any.
    std::optional<int> keyCode;
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
};

// What the page is doing when the key comes.
struct StudioKeyState {
    // The callout prompt, the onboarding or a modal window has the keyboard.
    bool keyboardTaken = false;
    // A focused editable text field, editor, spin box or editable combo box.
    bool textResponder = false;
    bool hasImage = false;
    bool hasSelection = false;
    bool drawerOpen = false;
};

enum class StudioKeyCommand {
    pass,
    copyAndClose,
    paste,
    undo,
    redo,
    copy,
    savePNG,
    deleteSelection,
    closeDrawer,
    clearSelection,
    selectTool,
};

struct StudioKeyAction {
    StudioKeyCommand command = StudioKeyCommand::pass;
    // For selectTool.
    ScreenshotAnnotation::ToolKind tool = ScreenshotAnnotation::ToolKind::select;

    bool consumes() const { return command != StudioKeyCommand::pass; }
    friend bool operator==(const StudioKeyAction&, const StudioKeyAction&) = default;
};

// The command a key press runs; pass leaves the key to the focused widget.
// Every command consumes its key, also when it finds nothing to do.
StudioKeyAction studioKeyAction(const StudioKeyPress& key, const StudioKeyState& state);

// The key codes the commands use.
namespace StudioKeyCodes {
inline constexpr int returnKey = 36;
inline constexpr int keypadEnter = 76;
inline constexpr int backspace = 51;
inline constexpr int forwardDelete = 117;
inline constexpr int escape = 53;
} // namespace StudioKeyCodes
