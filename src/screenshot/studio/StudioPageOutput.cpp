// The page's style column and output actions: the inspector edits the store's
// document style, its Export card runs the output actions.
#include "screenshot/capture/WallpaperLibrary.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/ScreenshotStyleInspector.h"
#include "screenshot/studio/StudioOutputActions.h"

#include <QVBoxLayout>

// Joins the style inspector to the page: style edits go through a getter and setter on the store's
// history, buttons go to the output actions, and store signals come back to refresh the inspector.
// The actions must exist before the callbacks and canRemoveBackground() use them.
void ScreenshotStudioView::buildInspector(WallpaperLibrary& wallpapers)
{
    // Actions already set are kept with their own services. Otherwise the page creates and owns a
    // set bound to its store, and the services left empty fall back to the process-wide ones.
    if (!outputActions_) {
        StudioOutputActions::Services services;
        services.store = &store_;
        services.navigation = &navigation_;
        services.l10n = &l10n_;
        ownOutputActions_ = std::make_unique<StudioOutputActions>(std::move(services));
        outputActions_ = ownOutputActions_.get();
    }
    outputActions_->setTheme(theme_);
    outputActions_->setDialogParent(this);

    ScreenshotStyleInspector::Binding style{[this] { return store_.history().document().style; },
                                            [this](const ScreenshotStyle& changed) {
                                                // The whole document is copied and only its style
                                                // replaced, so the crop and the other contents
                                                // survive a style edit.
                                                ScreenshotDocument document = store_.history().document();
                                                document.style = changed;
                                                store_.history().setDocument(document);
                                            }};
    ScreenshotStyleInspector::Callbacks callbacks;
    // The snapshot has to be taken before the setter above stores the new style, or undo would
    // return to the changed state.
    callbacks.onStyleWillChange = [this] { store_.history().pushUndoSnapshot(); };
    callbacks.onResetStyle = [this] { annotations_.resetStyle(); };
    callbacks.onCopy = [this] { outputActions_->copyStyledImage(); };
    callbacks.onCopyAndClose = [this] { outputActions_->copyStyledImageAndClose(); };
    callbacks.onPinToScreen = [this] { outputActions_->pinStyledImage(); };
    callbacks.onSavePNG = [this] { outputActions_->saveStyledImage(false); };
    callbacks.onSaveJPEG = [this] { outputActions_->saveStyledImage(true); };
    callbacks.onSendToBgRemover = [this] { outputActions_->sendToBackgroundRemover(); };
    inspector_ = new ScreenshotStyleInspector(std::move(style), wallpapers, std::move(callbacks), themeManager_, l10n_,
                                              editor_);
    inspectorSlot_->addWidget(inspector_);
    inspector_->setShowsRemoveBackground(outputActions_->canRemoveBackground());

    const auto sizeChanged = [this] { inspector_->setOutputPixelSize(store_.outputPixelSize()); };
    // The inspector is the context object, so these connections end with it. A document change can
    // alter the crop as well as the style, hence the size refresh.
    connect(&store_.history(), &StudioDocumentHistory::documentChanged, inspector_, [this, sizeChanged] {
        inspector_->styleDidChange();
        sizeChanged();
    });
    connect(&store_, &ScreenshotStudioStore::sourceImageChanged, inspector_, sizeChanged);
    connect(&store_.exportState(), &StudioExportState::didCopyExportChanged, inspector_,
            [this] { inspector_->setDidCopyExport(store_.exportState().didCopyExport()); });
    // The signals report later changes only, so the current size and copy state are pushed once by
    // hand.
    sizeChanged();
    inspector_->setDidCopyExport(store_.exportState().didCopyExport());
}
