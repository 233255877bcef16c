#pragma once

class StudioToastPanel;

// For an owner's unique_ptr of a toast panel. The panel may be delivering the
// click that hides it, so it goes after the current event; hidden and emptied
// at once, it never paints against a theme, nor asks a window system, that
// went with its owner.
struct ToastPanelDeleter {
    void operator()(StudioToastPanel* panel) const;
};
