/*
 * Carries the styled screenshot out of the Studio: to the clipboard, a pinned window, a chosen
 * file or the background remover. Each action takes the source image and the document from the
 * store, renders or writes on the short work pool, and handles the result in a thenWhileAlive
 * callback that updates the status and emits actionFinished. With no source image an action
 * returns at once without that signal. Outside effects go through the services, some of which get
 * defaults in the constructor.
 */
#include "screenshot/studio/StudioOutputActions.h"

#include "framework/OrShared.h"
#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "framework/jobs/JobEngine.h"
#include "platform/PrivateFolder.h"
#include "ui/pages/ImageSaveDialog.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/model/ExportFileName.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/purge/ContentWindows.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "ui/toast/StudioToastController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent/qtconcurrenttask.h>

namespace {

// Output work renders one image the user waits for: on the short pool, at its priority.
template <typename Function>
auto spawn(Function&& function)
{
    return QtConcurrent::task(std::forward<Function>(function)).onThreadPool(*computingWorkPool()).withPriority(1).spawn();
}

QString sizeNote(QSize size) { return QStringLiteral("%1×%2").arg(size.width()).arg(size.height()); }

} // namespace

// The store is bound from services_, not from the parameter, which has been moved from by then;
// this relies on services_ being declared before store_, as members are initialised in declaration
// order. The scheduler and callbacks tested below get a default when empty, so the methods call
// them without checking. The render member is not among them and is passed on as given.
StudioOutputActions::StudioOutputActions(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), store_(orShared(services_.store)),
      theme_(ToolTheme::forKey(ToolThemeKey::screenshot))
{
    if (!services_.scheduler)
        services_.scheduler = std::make_unique<TimerPurgeScheduler>();
    if (!services_.copyToClipboard)
        services_.copyToClipboard = &ScreenCaptureHelper::copyToClipboard;
    if (!services_.chooseSavePath)
        services_.chooseSavePath = [](QWidget* parent, const QString& proposed, bool asJPEG) {
            return ImageSaveDialog::choose(parent, proposed, asJPEG);
        };
    // The job engine is looked up when the folder is asked for, not now. The captured pointer
    // stays valid because this object owns the services that hold the callback.
    if (!services_.customOutputFolder)
        services_.customOutputFolder = [this] {
            return ImageSaveDialog::customOutputFolder(orShared(services_.jobEngine));
        };
    if (!services_.hideApplication)
        services_.hideApplication = &StudioOutputActions::hideApplicationWindows;
    if (!services_.handOffFolder)
        services_.handOffFolder = &PrivateFolder::path;
}

StudioOutputActions::~StudioOutputActions() = default;

QString StudioOutputActions::text(const QString& key) const { return orShared(services_.l10n).localized(key); }

// The name has no extension: pinning uses it bare, and saving appends .jpg or .png.
QString StudioOutputActions::exportBaseName() const
{
    return sanitizedExportFileName(store_.exportState().exportFileName(), StudioExportState::defaultExportFileName);
}

bool StudioOutputActions::canRemoveBackground() const
{
    return orShared(services_.registry).module(ToolID::removeBackground) != nullptr;
}

void StudioOutputActions::hideApplicationWindows()
{
    // A close may delete a window (and others with it), so each is looked at once more.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        // The guarded pointer is null if an earlier close deleted this window, and visibility is
        // read again because that close may have hidden it. Windows that ContentWindows does not
        // count as ordinary stay open.
        if (window && window->isVisible() && ContentWindows::isOrdinaryWindow(window))
            window->close();
    }
}

void StudioOutputActions::copyStyledImage()
{
    const QImage source = store_.sourceImage();
    if (source.isNull())
        return;
    // Everything the worker needs is captured by value here, so the task does not reach into the
    // store while the user goes on editing.
    auto rendering = spawn([source, document = store_.history().document(), render = services_.render] {
        return StudioOutputRendering::renderStyledPNG(source, document, render);
    });
    thenWhileAlive(rendering, this, [this](const std::optional<StudioOutputRendering::StyledPNG>& styled) {
        // A copy that did not happen is never reported as one.
        if (styled && services_.copyToClipboard(styled->png)) {
            store_.exportState().setStatusMessage(
                formatText(text(BRIMORA_TEXT("Copied styled screenshot (%d×%d) to clipboard.")),
                           {qint64(styled->canvasSize.width()), qint64(styled->canvasSize.height())}));
            store_.exportState().setDidCopyExport(true);
            // Ends with the first copy's time, even when a later copy came meanwhile.
            services_.scheduler->schedule(copyFeedbackMs, [store = QPointer(&store_)] {
                if (store)
                    store->exportState().setDidCopyExport(false);
            });
        }
        Q_EMIT actionFinished();
    });
}

void StudioOutputActions::copyStyledImageAndClose()
{
    const QImage source = store_.sourceImage();
    if (source.isNull())
        return;
    // Remembered before the render starts, so that the callback can tell whether the store still
    // shows the same image.
    const QUuid renderedImageID = store_.sourceImageID();
    auto rendering = spawn([source, document = store_.history().document(), render = services_.render] {
        return StudioOutputRendering::renderStyledPNG(source, document, render);
    });
    thenWhileAlive(rendering, this, [this, renderedImageID](const std::optional<StudioOutputRendering::StyledPNG>& styled) {
        // The test of styled comes first because an empty result has no PNG to read. On either
        // failure the source stays loaded, no toast appears and the windows stay open.
        if (!styled || !services_.copyToClipboard(styled->png)) {
            Q_EMIT actionFinished();
            return;
        }
        // An image loaded while the render ran is not the one copied, so it stays.
        if (store_.sourceImageID() == renderedImageID)
            store_.clearSource();
        StudioToastOptions options;
        options.duration = toastSeconds;
        orShared(services_.toasts)
            .show(text(BRIMORA_TEXT("Copied to Clipboard")),
                  formatText(text(BRIMORA_TEXT("Styled screenshot (%d×%d px) is ready to paste.")),
                             {qint64(styled->canvasSize.width()), qint64(styled->canvasSize.height())}),
                  QStringLiteral("doc.on.doc.fill"), theme_, options);
        services_.hideApplication();
        Q_EMIT actionFinished();
    });
}

void StudioOutputActions::pinStyledImage()
{
    const QImage source = store_.sourceImage();
    if (source.isNull())
        return;
    // Taken before the render, so a name edited meanwhile does not change the pin.
    const QString baseName = exportBaseName();
    auto rendering = spawn([source, document = store_.history().document(), render = services_.render] {
        return StudioOutputRendering::renderStyledImage(source, document, render);
    });
    // Pinning takes the image itself, not PNG data. An empty result leaves the previous status
    // message in place, but actionFinished is still emitted.
    thenWhileAlive(rendering, this, [this, baseName](const std::optional<QImage>& image) {
        if (image) {
            orShared(services_.pins).pin(*image, baseName);
            store_.exportState().setStatusMessage(text(BRIMORA_TEXT("Pinned styled screenshot to screen.")));
        }
        Q_EMIT actionFinished();
    });
}

void StudioOutputActions::saveStyledImage(bool asJPEG)
{
    const QImage source = store_.sourceImage();
    if (source.isNull())
        return;
    // A base name of Shot gives Shot.jpg when asJPEG is set and Shot.png otherwise; this is only
    // the proposal the dialog starts from.
    const QString fileName = exportBaseName() + (asJPEG ? QStringLiteral(".jpg") : QStringLiteral(".png"));
    const QString proposed = ImageSaveDialog::proposedPath(fileName, services_.customOutputFolder());
    const std::optional<QString> chosen = services_.chooseSavePath(dialogParent_.data(), proposed, asJPEG);
    // No value and an empty path both count as cancelled: nothing is written, the status is
    // unchanged and actionFinished is not emitted.
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    auto writing = spawn([source, document = store_.history().document(), asJPEG, path, render = services_.render] {
        return StudioOutputRendering::writeStyledImage(source, document, asJPEG, path, render);
    });
    thenWhileAlive(writing, this, [this, asJPEG, path](const std::expected<std::optional<QSize>, CaptureFileError>& written) {
        // There are three outcomes: an error means the file could not be written, an empty
        // optional inside a good result means nothing was rendered, and a size means the file
        // exists. Hence the double dereference for the size note below.
        if (!written) {
            reportSaveFailure(text(written.error().description));
        } else if (!*written) {
            reportSaveFailure(text(BRIMORA_TEXT("Could not render image output.")));
        } else {
            // Read from the chosen path, since the user may have changed the proposed name in the
            // dialog.
            const QString name = QFileInfo(path).fileName();
            store_.exportState().setStatusMessage(formatText(text(BRIMORA_TEXT("Saved %@")), {name}));
            // A 1600 by 900 PNG saved as shot.png is recorded as "Save PNG — shot.png" with the
            // note "1600×900".
            orShared(services_.jobEngine)
                .recordCompletedJob(formatText(text(BRIMORA_TEXT("Save %@ — %@")),
                                               {asJPEG ? QStringLiteral("JPEG") : QStringLiteral("PNG"), name}),
                                    ToolID::screenshot, {QUrl::fromLocalFile(path)}, ArtifactKind::image,
                                    sizeNote(**written), true);
        }
        Q_EMIT actionFinished();
    });
}

void StudioOutputActions::sendToBackgroundRemover()
{
    const QImage source = store_.sourceImage();
    if (source.isNull())
        return;
    const std::expected<QString, QString> folder = services_.handOffFolder();
    // The error is already a text to show, so it is not looked up for translation as the writer's
    // errors are. Unlike the return for a missing image, this one emits actionFinished.
    if (!folder) {
        reportSaveFailure(folder.error());
        Q_EMIT actionFinished();
        return;
    }
    const QString path = QDir(*folder).filePath(StudioOutputRendering::handOffFileName());
    auto writing = spawn([source, document = store_.history().document(), path, render = services_.render] {
        return StudioOutputRendering::writeStyledPNG(source, document, path, render);
    });
    thenWhileAlive(writing, this, [this, path](const std::expected<bool, CaptureFileError>& written) {
        applyHandOff(written, path);
        Q_EMIT actionFinished();
    });
}

// Expects the writer's result: an error for a failed file, false when nothing could be rendered,
// true when the file is in place. The tool is opened only in the last case, so it is never handed
// a path that was not written.
void StudioOutputActions::applyHandOff(const std::expected<bool, CaptureFileError>& written, const QString& path)
{
    if (!written) {
        // The writer removed what it had made.
        reportSaveFailure(text(written.error().description));
    } else if (!*written) {
        reportSaveFailure(text(BRIMORA_TEXT("Could not render image output.")));
    } else {
        // The file is the remover's now; the Studio never deletes it.
        orShared(services_.navigation).openTool(ToolID::removeBackground, {QUrl::fromLocalFile(path)});
    }
}

// Shared by saving and the hand-off. It only sets the status message; emitting actionFinished is
// left to the caller.
void StudioOutputActions::reportSaveFailure(const QString& reason)
{
    store_.exportState().setStatusMessage(formatText(text(BRIMORA_TEXT("Save failed: %@")), {reason}));
}
