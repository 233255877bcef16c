// The page's three ways out: copy, save and export of all files.
#include "tools/images/pages/RemoveBackgroundView.h"

#include "framework/ToolIDs.h"
#include "framework/jobs/JobEngine.h"
#include "framework/jobs/ItemMemoryBudget.h"
#include "imaging/OrientedImage.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/images/engine/ImageToolErrors.h"
#include "tools/images/pages/RemoveBgLazyTIFFProvider.h"
#include "ui/pages/ImageSaveDialog.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent>

#include <memory>

using PreviewSource = RemoveBackgroundStore::PreviewSource;

namespace {

constexpr int kCopiedFeedbackMs = 1800;

// An operation's steps check this after every wait: a superseded or cancelled
// export touches nothing.
bool stillCurrent(const RemoveBackgroundStore& store, const QUuid& token, const std::stop_token& stop)
{
    // Either half is enough to end an operation: cancelExport() changes the token and requests a
    // stop, while the store's destructor only requests the stop.
    return !stop.stop_requested() && store.exportToken() == token;
}

// The future an operation hands the store, finished by whichever step ends it.
struct OperationEnd {
    // Shared, so the copies of this object captured by nested callbacks all finish the same
    // promise. If every copy is dropped without a call, QPromise's destructor cancels and finishes
    // the future, so it still ends.
    std::shared_ptr<QPromise<void>> promise = std::make_shared<QPromise<void>>();
    OperationEnd() { promise->start(); }
    QFuture<void> future() const { return promise->future(); }
    void operator()() const { promise->finish(); }
};

} // namespace

// Copies the active source's cut-out to the clipboard at full resolution, not the preview's size.
// Does nothing without a source or while another export runs.
void RemoveBackgroundView::copyCutout()
{
    if (!store_.activeSource() || store_.isExporting())
        return;
    // Source and settings are taken by value here, so a new selection or a moved setting during
    // the operation does not change what is copied.
    const PreviewSource source = *store_.activeSource();
    const BackgroundRemoval::Settings removal = store_.removal();
    store_.runExport([&store = store_, source, removal](const QUuid& token, const std::stop_token& stop) {
        return copyOperation(store, token, stop, source, removal);
    });
}

// Chains three steps: get the cut-out, encode it as PNG, put it on the clipboard. It works only on
// its arguments and never on the view, so closing the page does not pull anything from under a
// running copy. Each way out of a step must call end(), since runExport() clears the exporting
// state when the returned future finishes.
QFuture<void> RemoveBackgroundView::copyOperation(RemoveBackgroundStore& store, const QUuid& token,
                                                  const std::stop_token& stop, const PreviewSource& source,
                                                  const BackgroundRemoval::Settings& removal)
{
    const OperationEnd end;
    thenWhileAlive(
        store.fullResolutionCutout(source, removal, stop), &store,
        [&store, token, stop, end](const RemoveBackgroundStore::CutoutResult& cutout) {
            if (!stillCurrent(store, token, stop))
                return end();
            if (!cutout) {
                // A cancellation is no failure to the user, so it ends the operation without a
                // message.
                if (!cutout.error().isCancellation())
                    store.setPreviewError(cutout.error().userFacingMessage());
                return end();
            }
            // The image goes into the encoder by value, because the cutout reference is only good
            // for the length of this callback.
            thenWhileAlive(runComputing([image = *cutout] { return BackgroundRemoval::pngData(image); }), &store,
                           [&store, token, stop, end](const std::optional<QByteArray>& png) {
                               if (!stillCurrent(store, token, stop))
                                   return end();
                               if (!png) {
                                   store.setPreviewError(
                                       BackgroundRemovalError(BackgroundRemoval::Failure::encodingFailed)
                                           .localizedMessage());
                                   return end();
                               }
                               // The clipboard owns the provider; only the PNG goes out now.
                               QGuiApplication::clipboard()->setMimeData(store.makeClipboardProvider(*png),
                                                                         QClipboard::Clipboard);
                               store.setCopiedFeedback(true);
                               // Not cancelled by a later copy: the first copy's time holds.
                               QTimer::singleShot(kCopiedFeedbackMs, &store, [&store] { store.setCopiedFeedback(false); });
                               end();
                           });
        });
    return end.future();
}

// Asks for the destination first and starts the export only after an answer, so an open or
// dismissed dialog never counts as a running export.
void RemoveBackgroundView::saveCutout(const QString& suggestedName)
{
    if (!store_.activeSource() || store_.isExporting())
        return;
    // Copied before the dialog opens: whatever gets selected meanwhile, the picture the user asked
    // to save is the one written. The settings are read after the dialog closes.
    const PreviewSource source = *store_.activeSource();
    JobEngine& engine = context_.engine;
    // A file starts where the batch would write its cut-out; a clipboard image in
    // the user's output folder, when one is set.
    const std::optional<QString> folder =
        source.isFile() ? std::optional<QString>(engine.outputPolicy().outputDirectory(source.url, engine.outputLocations()))
                        : ImageSaveDialog::customOutputFolder(engine);
    const std::optional<QString> destination =
        chooseSavePath_(window(), ImageSaveDialog::proposedPath(suggestedName, folder));
    // A dismissed dialog or an empty path leaves the store untouched, including an export that may
    // have started in the meantime.
    if (!destination || destination->isEmpty())
        return;
    const BackgroundRemoval::Settings removal = store_.removal();
    // The engine and the localization center are captured by reference and must outlive the
    // export; the source, settings and path are copies.
    store_.runExport([&store = store_, &engine, &l10n = context_.l10n, source, removal,
                      path = *destination](const QUuid& token, const std::stop_token& stop) {
        return saveOperation(store, engine, l10n, token, stop, source, removal, path);
    });
}

// Chains the cut-out, the PNG write and the bookkeeping in the same way as copyOperation(), with
// the same duty to call end() on each way out.
QFuture<void> RemoveBackgroundView::saveOperation(RemoveBackgroundStore& store, JobEngine& engine,
                                                  const LocalizationCenter& l10n, const QUuid& token,
                                                  const std::stop_token& stop, const PreviewSource& source,
                                                  const BackgroundRemoval::Settings& removal, const QString& destination)
{
    const OperationEnd end;
    // Used by both failing steps and copied into their callbacks. The captured references name the
    // store and the localization center themselves, not this function's parameters, so they hold
    // after it returns.
    const auto fail = [&store, &l10n](const JobError& error) {
        store.setPreviewError(formatText(l10n.localized(QStringLiteral("Save failed: %@")), {error.userFacingMessage()}));
    };
    thenWhileAlive(
        store.fullResolutionCutout(source, removal, stop), &store,
        [&store, &engine, &l10n, token, stop, end, fail, destination](const RemoveBackgroundStore::CutoutResult& cutout) {
            if (!stillCurrent(store, token, stop))
                return end();
            if (!cutout) {
                if (!cutout.error().isCancellation())
                    fail(cutout.error());
                return end();
            }
            // Kept on its own because the last step needs only the dimensions for the job's detail
            // text, not the image.
            const QSize size = cutout->size();
            // The write takes no stop token. A cancel that arrives while it runs is noticed in the
            // next step, which then shows no feedback and records no job.
            auto written = runWaiting([image = *cutout, destination] {
                return BackgroundRemoval::writePNG(image, destination);
            });
            thenWhileAlive(written, &store,
                           [&store, &engine, &l10n, token, stop, end, fail, destination,
                            size](const std::expected<void, JobError>& result) {
                               if (!stillCurrent(store, token, stop))
                                   return end();
                               if (!result) {
                                   fail(result.error());
                                   return end();
                               }
                               const QString name = QFileInfo(destination).fileName();
                               store.setSavedFeedback(formatText(l10n.localized(QStringLiteral("Saved %@")), {name}));
                               // This save never went through the engine's batch path, so it is
                               // recorded by hand. An 800×600 cut-out gets the detail text
                               // "800×600 PNG".
                               engine.recordCompletedJob(
                                   formatText(l10n.localized(QStringLiteral("Save %@ — %@")),
                                              {QStringLiteral("PNG"), name}),
                                   ToolID::removeBackground, {QUrl::fromLocalFile(destination)}, ArtifactKind::image,
                                   QStringLiteral("%1×%2 PNG").arg(size.width()).arg(size.height()), true);
                               end();
                           });
        });
    return end.future();
}

// Unlike copy and save, this goes to the job engine as a batch and not through runExport(), so it
// needs no active source and does not touch the store's exporting state. Only queued files take
// part; a pasted image is not in files().
void RemoveBackgroundView::exportAllCutouts()
{
    // A snapshot: the work function captures it by value, so changing the settings later does not
    // alter files still waiting in the batch.
    const BackgroundRemoval::Settings removal = store_.removal();
    const QList<QUrl> files = store_.files();
    context_.engine.submitBatch(
        countText(context_.l10n, BRIMORA_TEXT("Remove background from %n image(s)"), qint64(files.size())),
        ToolID::removeBackground, files, [](const QUrl& input) { return input.fileName(); }, std::nullopt, std::nullopt,
        true,
        withMemoryBudget(decodedImageBytes,
                         [removal](const QUrl& input, const JobContext& context) -> JobEngine::WorkResult {
                             // Each input gives one artifact or one error. The error becomes the
                             // result of that input, and the artifact is wrapped in a list because
                             // a work result can hold several.
                             auto artifact = BackgroundRemoval::removeBackground(removal, input, context);
                             if (!artifact)
                                 return std::unexpected(artifact.error());
                             return QList<Artifact>{*artifact};
                         }));
}
