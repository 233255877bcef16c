#pragma once

#include "tools/clipboard/ClipboardRecords.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <Qt>

#include <optional>

// The popup's list, selection, keys and place, as pure functions.
namespace ClipboardPopupRules {

inline constexpr double panelWidth = 470;
inline constexpr double panelHeight = 460;

// The entries the popup lists: kept by the filter, then by the trimmed search text.
QList<ClipboardEntry> visibleEntries(const QList<ClipboardEntry>& history, ClipboardFilter filter,
                                     const QString& searchQuery);
bool keptByFilter(const ClipboardEntry& entry, ClipboardFilter filter);

// The entry named by selectedID when it is listed, else the first one; -1 for an empty list.
int selectedIndex(const QList<ClipboardEntry>& visible, const std::optional<QUuid>& selectedID);
// The selection after one step up or down, stopping at both ends; none for an empty list.
std::optional<QUuid> movedSelection(const QList<ClipboardEntry>& visible, const std::optional<QUuid>& selectedID,
                                    int step);

// What a key press in the popup does.
struct KeyPress {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    // The key's text without modifiers, as typed ("p", "3").
    QString characters;
    // An input method is composing in the search field.
    bool composing = false;
};
struct KeyOutcome {
    enum class Action { pass, consume, paste, dismiss, moveDown, moveUp, togglePin };
    Action action = Action::pass;
    // The row pasted, for paste.
    int index = -1;
    bool plainText = false;
    friend bool operator==(const KeyOutcome&, const KeyOutcome&) = default;
};
// Return and Enter paste the selection (Alt: plain text), Escape closes, Up and
// Down move, Ctrl+P pins, Ctrl+1…9 paste that row; everything else passes on.
KeyOutcome handleKey(const KeyPress& press, int visibleCount, int selectedIndex);
// The characters a key stands for, ignoring the modifiers held.
QString charactersIgnoringModifiers(int key, const QString& text);

// The panel's frame in a visible frame, both with the origin at the bottom
// left and y growing upwards: centred, 40 above the middle, 8 inside the edges
// where it fits.
QRectF panelFrame(const QRectF& visibleFrame);
// The same for a work area in X coordinates (origin top left, y down).
QRectF panelFrameInWorkArea(const QRectF& workArea);

} // namespace ClipboardPopupRules
