// The page's keyboard commands (members of ScreenshotStudioView).
#include "navigation/AppLifecyclePreferences.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/StudioKeyMonitor.h"
#include "screenshot/studio/StudioOutputActions.h"

#include <QTimer>

// Ties the page to its key monitor: one callback reports the page's state, the other carries out
// the chosen command. Installing twice keeps the first monitor, and resetting it takes its event
// filter away, so keys act only between the two calls. Both callbacks hold a plain pointer to the
// page, which owns the monitor. Commands are handed to the store's history, the annotations, the
// capture actions, the output actions or the recognized text.
void ScreenshotStudioView::installKeyMonitor()
{
    if (keyMonitor_)
        return;
    keyMonitor_ = std::make_unique<StudioKeyMonitor>(
        this, [this] { return keyState(); }, [this](const StudioKeyAction& action) { runKeyAction(action); });
}

void ScreenshotStudioView::removeKeyMonitor() { keyMonitor_.reset(); }

StudioKeyState ScreenshotStudioView::keyState() const
{
    StudioKeyState state;
    // Covers only what the page knows; the monitor adds modal windows and fills in textResponder,
    // which stays false here.
    state.keyboardTaken = annotations_.showTextPrompt() || lifecycle_.showOnboarding();
    state.hasImage = !store_.sourceImage().isNull();
    // A null ID stands for no selection, which is why clearSelection below sets an empty one.
    state.hasSelection = !store_.history().selectedAnnotationID().isNull();
    state.drawerOpen = store_.results().showOCRDrawer();
    return state;
}

void ScreenshotStudioView::runKeyAction(const StudioKeyAction& action)
{
    using Command = StudioKeyCommand;
    switch (action.command) {
    // The monitor runs only actions that consume their key, so pass does not arrive from there;
    // the case keeps the switch complete.
    case Command::pass:
        return;
    case Command::copyAndClose:
        outputActions_->copyStyledImageAndClose();
        return;
    case Command::paste:
        captureActions_.pasteClipboardImage();
        return;
    case Command::undo:
        store_.history().undo();
        return;
    case Command::redo:
        store_.history().redo();
        return;
    case Command::copy:
        outputActions_->copyStyledImage();
        return;
    case Command::savePNG:
        // The save dialog runs its own loop: it starts once the key is consumed.
        QTimer::singleShot(0, this, [this] { outputActions_->saveStyledImage(false); });
        return;
    case Command::deleteSelection:
        annotations_.deleteAnnotation(store_.history().selectedAnnotationID());
        return;
    case Command::closeDrawer:
        recognizedText_.closeRecognizedText();
        return;
    case Command::clearSelection:
        store_.history().setSelectedAnnotationID({});
        return;
    case Command::selectTool:
        annotations_.selectTool(action.tool);
        return;
    }
}
