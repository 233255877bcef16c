/*
 * Turns one key press and a snapshot of the page's state into the command to run, and changes
 * nothing itself. Modifiers are first reduced to four cases, then the tests run in a fixed order:
 * a taken keyboard ends the matter, copy and close is tried next, and a focused text field stops
 * what remains. After that come the Ctrl letters, then the bare keys for deleting, backing out and
 * choosing a tool. An empty result means pass, which leaves the key to the focused widget.
 */
#include "screenshot/studio/StudioKeyCommands.h"

#include "platform/KeyCodeMapping.h"
#include "screenshot/studio/StudioToolbarControls.h"

namespace {

using Command = StudioKeyCommand;

enum class Modifiers { none, control, shiftControl, other };

Modifiers modifiersOf(const StudioKeyPress& key)
{
    // Alt or Super spoils any combination, so Ctrl+Alt+Z is other and not undo.
    if (key.alt || key.super)
        return Modifiers::other;
    if (key.control)
        return key.shift ? Modifiers::shiftControl : Modifiers::control;
    // Shift alone is other as well, so Shift with a tool's letter selects nothing and Shift+Escape
    // closes nothing.
    return key.shift ? Modifiers::other : Modifiers::none;
}

// The lower-case letter on the key, from its unshifted keysym; 0 for none.
char letterOf(const StudioKeyPress& key)
{
    if (!key.keyCode)
        return 0;
    const std::optional<quint32> keysym = KeyCodeMapping::keysymForMacKeyCode(*key.keyCode);
    // The range test also makes the narrowing to char below lossless; digits, punctuation and
    // unmapped keys give 0.
    if (!keysym || *keysym < 'a' || *keysym > 'z')
        return 0;
    return char(*keysym);
}

bool isOneOf(const StudioKeyPress& key, int a, int b)
{
    return key.keyCode && (*key.keyCode == a || *key.keyCode == b);
}

StudioKeyAction act(Command command) { return {command}; }

} // namespace

StudioKeyAction studioKeyAction(const StudioKeyPress& key, const StudioKeyState& state)
{
    if (state.keyboardTaken)
        return {};
    const Modifiers modifiers = modifiersOf(key);
    // Stands before the text field test, so Ctrl+Return still copies and closes while the user is
    // typing in a field.
    if (modifiers == Modifiers::control && state.hasImage
        && isOneOf(key, StudioKeyCodes::returnKey, StudioKeyCodes::keypadEnter))
        return act(Command::copyAndClose);
    if (state.textResponder)
        return {};
    const char letter = letterOf(key);
    switch (modifiers) {
    case Modifiers::control:
        // Paste is tested before the image, since it is the one command here that works on an
        // empty page.
        if (letter == 'v')
            return act(Command::paste);
        if (!state.hasImage)
            return {};
        switch (letter) {
        case 'z':
            return act(Command::undo);
        case 'c':
            return act(Command::copy);
        case 's':
            return act(Command::savePNG);
        default:
            return {};
        }
    case Modifiers::shiftControl:
        return letter == 'z' && state.hasImage ? act(Command::redo) : StudioKeyAction{};
    case Modifiers::other:
        return {};
    case Modifiers::none:
        break;
    }
    if (!state.hasImage)
        return {};
    if (state.hasSelection && isOneOf(key, StudioKeyCodes::backspace, StudioKeyCodes::forwardDelete))
        return act(Command::deleteSelection);
    // Escape undoes one layer per press: with the drawer open and an annotation selected, the
    // first press closes the drawer and the second clears the selection. With neither, the key
    // passes on.
    if (key.keyCode == StudioKeyCodes::escape) {
        if (state.drawerOpen)
            return act(Command::closeDrawer);
        return state.hasSelection ? act(Command::clearSelection) : StudioKeyAction{};
    }
    if (letter == 0)
        return {};
    for (ScreenshotAnnotation::ToolKind kind : ScreenshotAnnotation::allToolKinds) {
        // Both sides are lower case, and the first kind in allToolKinds with this letter wins.
        if (StudioTools::helpKey(kind).toLower() == QLatin1Char(letter))
            return {Command::selectTool, kind};
    }
    return {};
}
