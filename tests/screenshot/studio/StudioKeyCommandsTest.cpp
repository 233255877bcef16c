// The Studio's key commands as a table of keys × page state: which keys are
// taken, what each runs, and which pass on to the focused widget.
#include "screenshot/studio/StudioKeyCommands.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioKeyCommandsTestFile {

namespace {

using Command = StudioKeyCommand;
using Kind = ScreenshotAnnotation::ToolKind;

// Stored key codes of the keys the table presses.
constexpr int keyA = 0, keyS = 1, keyH = 4, keyZ = 6, keyC = 8, keyV = 9, keyB = 11, keyR = 15, keyT = 17, keyN = 45,
              keyD = 2, keyLeft = 123;

// Each letter sets one flag, in any order: c is Ctrl, s Shift, a Alt and m Super, so "cs" gives
// true, true, false, false. The flags are filled by position and must follow the field order of
// StudioKeyPress. A key without a code is std::nullopt and not 0, because 0 is the code of the A
// key.
StudioKeyPress press(std::optional<int> code, const char* modifiers = "")
{
    const std::string m(modifiers);
    return {code, m.find('c') != std::string::npos, m.find('s') != std::string::npos, m.find('a') != std::string::npos,
            m.find('m') != std::string::npos};
}

// The defaults describe a page with an image and nothing else going on, so a row names only what
// differs from that. make() copies the flags by field name, which keeps the table independent of
// the field order in StudioKeyState.
struct State {
    bool image = true, selection = false, drawer = false, text = false, taken = false;
    StudioKeyState make() const
    {
        StudioKeyState state;
        state.hasImage = image;
        state.hasSelection = selection;
        state.drawerOpen = drawer;
        state.textResponder = text;
        state.keyboardTaken = taken;
        return state;
    }
};

// The tool comes last and has a default, so rows that expect another command can leave it out; it
// is compared only when selectTool is expected.
struct Case {
    const char* what;
    StudioKeyPress key;
    State state;
    Command expected;
    Kind tool = Kind::select;
};

// Each row puts one key press and one page state through studioKeyAction(), with no widget or
// store involved. A new key or state flag needs rows both for where it acts and for where it must
// pass.
TEST(StudioKeyCommands, KeysByPageState)
{
    const State image;
    const State empty{.image = false};
    const State selected{.selection = true};
    // Both things Escape can close are present, so this state proves the order: the drawer goes
    // first, and the selection is cleared only by a press that finds no drawer open.
    const State drawerAndSelection{.selection = true, .drawer = true};
    const State typing{.text = true};
    // Set against the typing state, this differs in the image alone, so it shows that Ctrl+Return
    // passes for want of an image and not because of the text field.
    const State typingNoImage{.image = false, .text = true};
    // Has an image and a selection, so Ctrl+Return, A and Escape would each run a command here if
    // the keyboard were not taken. That flag has to win over all of them.
    const State prompt{.selection = true, .taken = true};
    // Modifiers must match exactly: Z with "c" undoes and with "cs" redoes, but with "ca", "m" or
    // "cm" it passes. Among these rows, paste is the only command that runs without an image, and
    // Ctrl+Return the only one that runs while typing.
    const Case cases[] = {
        {"Ctrl+Return copies and closes", press(StudioKeyCodes::returnKey, "c"), image, Command::copyAndClose},
        {"Ctrl+keypad Enter copies and closes", press(StudioKeyCodes::keypadEnter, "c"), image, Command::copyAndClose},
        {"Ctrl+Return while typing still copies and closes", press(StudioKeyCodes::returnKey, "c"), typing,
         Command::copyAndClose},
        {"Ctrl+Return without an image passes", press(StudioKeyCodes::returnKey, "c"), typingNoImage, Command::pass},
        {"Shift+Ctrl+Return passes", press(StudioKeyCodes::returnKey, "cs"), image, Command::pass},
        {"Return alone passes", press(StudioKeyCodes::returnKey), image, Command::pass},
        {"the prompt takes Ctrl+Return too", press(StudioKeyCodes::returnKey, "c"), prompt, Command::pass},
        {"the prompt takes letters", press(keyA), prompt, Command::pass},
        {"the prompt takes Escape", press(StudioKeyCodes::escape), prompt, Command::pass},

        {"Ctrl+V pastes", press(keyV, "c"), image, Command::paste},
        {"Ctrl+V pastes without an image", press(keyV, "c"), empty, Command::paste},
        {"Ctrl+V while typing reaches the field", press(keyV, "c"), typing, Command::pass},
        {"Ctrl+Z undoes", press(keyZ, "c"), image, Command::undo},
        {"Ctrl+Z without an image passes", press(keyZ, "c"), empty, Command::pass},
        {"Ctrl+Z while typing reaches the field", press(keyZ, "c"), typing, Command::pass},
        {"Shift+Ctrl+Z redoes", press(keyZ, "cs"), image, Command::redo},
        {"Shift+Ctrl+Z without an image passes", press(keyZ, "cs"), empty, Command::pass},
        {"Shift+Ctrl+C passes", press(keyC, "cs"), image, Command::pass},
        {"Ctrl+C copies", press(keyC, "c"), image, Command::copy},
        {"Ctrl+C while typing reaches the field", press(keyC, "c"), typing, Command::pass},
        {"Ctrl+S saves", press(keyS, "c"), image, Command::savePNG},
        {"Ctrl+D passes", press(keyD, "c"), image, Command::pass},
        {"Alt+Ctrl+Z passes", press(keyZ, "ca"), image, Command::pass},
        {"Super+Z passes", press(keyZ, "m"), image, Command::pass},
        {"Ctrl+Super+Z passes", press(keyZ, "cm"), image, Command::pass},

        {"Delete removes the selection", press(StudioKeyCodes::forwardDelete), selected, Command::deleteSelection},
        {"Backspace removes the selection", press(StudioKeyCodes::backspace), selected, Command::deleteSelection},
        {"Delete without a selection passes", press(StudioKeyCodes::forwardDelete), image, Command::pass},
        {"Delete while typing reaches the field", press(StudioKeyCodes::backspace), State{.selection = true, .text = true},
         Command::pass},
        {"Shift+Delete passes", press(StudioKeyCodes::forwardDelete, "s"), selected, Command::pass},
        {"Escape closes the drawer first", press(StudioKeyCodes::escape), drawerAndSelection, Command::closeDrawer},
        {"then clears the selection", press(StudioKeyCodes::escape), selected, Command::clearSelection},
        {"then passes", press(StudioKeyCodes::escape), image, Command::pass},
        {"Escape without an image passes", press(StudioKeyCodes::escape), State{.image = false, .drawer = true},
         Command::pass},

        {"V selects", press(keyV), selected, Command::selectTool, Kind::select},
        {"A arrow", press(keyA), image, Command::selectTool, Kind::arrow},
        {"R box", press(keyR), image, Command::selectTool, Kind::rectangle},
        {"H highlight", press(keyH), image, Command::selectTool, Kind::highlight},
        {"S spotlight", press(keyS), image, Command::selectTool, Kind::spotlight},
        {"N step", press(keyN), image, Command::selectTool, Kind::step},
        {"T text", press(keyT), image, Command::selectTool, Kind::text},
        {"B redact", press(keyB), image, Command::selectTool, Kind::redact},
        {"C crop", press(keyC), image, Command::selectTool, Kind::crop},
        {"D is no tool", press(keyD), image, Command::pass},
        {"Shift+A passes", press(keyA, "s"), image, Command::pass},
        {"Alt+A passes", press(keyA, "a"), image, Command::pass},
        {"letters without an image pass", press(keyA), empty, Command::pass},
        {"letters while typing reach the field", press(keyA), typing, Command::pass},
        {"an arrow key passes", press(keyLeft), selected, Command::pass},
        {"a key without a code passes", press(std::nullopt), selected, Command::pass},
    };
    // The row's description is added to each failure, since the line number is the same for every
    // row.
    for (const Case& c : cases) {
        const StudioKeyAction action = studioKeyAction(c.key, c.state.make());
        EXPECT_EQ(action.command, c.expected) << c.what;
        // The tool has a meaning only with selectTool, so for other commands its value is left
        // unchecked.
        if (c.expected == Command::selectTool) {
            EXPECT_EQ(action.tool, c.tool) << c.what;
        }
        // A press is consumed exactly when a command runs. If a passing key were consumed, the
        // text field would never get its letters; if a command's key were not, the focused widget
        // would act on it as well.
        EXPECT_EQ(action.consumes(), c.expected != Command::pass) << c.what;
    }
}

} // namespace

} // namespace StudioKeyCommandsTestFile
