// Quick jobs: a chosen preset runs as a job of the engine; the shelf follows
// it through the running stage to its result, its failure, or a toast once
// the shelf has moved on.
#include "tools/dropshelf/QuickJobRunner.h"

#include "tools/dropshelf/DropShelfServices.h"
#include "tools/dropshelf/DropShelfPlacement.h"
#include "tools/dropshelf/PDFPasswordPrompter.h"

#include "navigation/AppNavigation.h"
#include "navigation/FileRouting.h"
#include "framework/FileURLs.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/QuickDropFileActions.h"
#include "tools/pdf/engine/PDFOptions.h"
#include "tools/pdf/studio/PDFToolModule.h"
#include "ui/toast/StudioToastController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Saved text is listed in the job history under the PDF tool, whichever quick action the text came
// from.
QString textSaveToolID() { return PDFToolModule::staticManifest().id; }

} // namespace

// Both arguments are kept for later calls; the placement is held by reference, so it has to
// outlive the runner.
QuickJobRunner::QuickJobRunner(const DropShelfServices& services, DropShelfPlacement& placement)
    : services_(services)
    , placement_(placement)
{
}

QuickJobRunner::~QuickJobRunner() = default;

// Looks the engine up on each call: the one supplied by the services if there is one, otherwise
// the shared engine.
JobEngine& QuickJobRunner::jobEngine() const
{
    return services_.jobEngine ? *services_.jobEngine : JobEngine::shared();
}

// Clearing the active session does not stop running jobs. They stay observed, but are no longer
// the shelf's own, so a completion or failure ends in a toast.
void QuickJobRunner::resetQuickSession()
{
    activeSessionID_.reset();
    lastQuickSession_.reset();
}

// What the finisher needs after the starting call has returned. The job is held through a QPointer
// because it can be deleted before a queued check runs.
struct QuickJobRunner::TrackedJob {
    QUuid sessionID;
    QPointer<Job> job;
    QuickJobDisplay display;
    std::optional<QUrl> sourceURL;
};

// The new session becomes the active one, which makes any job still running from an earlier
// session stale. The returned job is already being followed.
Job* QuickJobRunner::startQuickJob(const QuickJobDisplay& display, const std::optional<QUrl>& sourceURL,
                                   JobEngine::Work work)
{
    const QUuid session = QUuid::createUuid();
    activeSessionID_ = session;
    Job* job = jobEngine().submit(display.title, display.toolID, std::nullopt, std::nullopt, false, std::move(work));
    trackJob(session, job, display, sourceURL);
    return job;
}

// Differs from startQuickJob() in that the engine calls the work once per input. The job gets its
// own title, while the shelf shows the display's title; the first input, if there is one, serves
// as the source.
Job* QuickJobRunner::startQuickBatchJob(const QuickJobDisplay& display, const QString& jobTitle,
                                        const QList<QUrl>& inputs, std::optional<bool> reveal,
                                        JobEngine::PerItem perItem)
{
    const QUuid session = QUuid::createUuid();
    activeSessionID_ = session;
    Job* job = jobEngine().submitBatch(
        jobTitle, display.toolID, inputs, [](const QUrl& input) { return QFileInfo(input.toLocalFile()).fileName(); },
        std::nullopt, reveal, false, std::move(perItem));
    trackJob(session, job, display, inputs.isEmpty() ? std::nullopt : std::optional(inputs.first()));
    return job;
}

// Shows the running stage, then watches the job until finishQuickJob() settles it. The session ID
// ties together the running state, the tracked job and its observer.
void QuickJobRunner::trackJob(const QUuid& sessionID, Job* job, const QuickJobDisplay& display,
                              const std::optional<QUrl>& sourceURL)
{
    QuickDropRunningState state;
    state.id = sessionID;
    state.title = display.title;
    state.subtitle = display.subtitle;
    state.symbol = display.symbol;
    state.theme = display.theme;
    state.job = job;
    state.previousSession = display.previousSession;
    state.openInStudio = display.openInStudio;
    // Shown before any check is queued, so the result of a very quick job replaces the running
    // stage and not the reverse.
    placement_.show(ShelfStage::running(std::move(state)), false);

    auto tracked = std::make_shared<TrackedJob>(TrackedJob{sessionID, job, display, sourceURL});
    // The finisher reads the job's stored state after a hop, whatever the signal carried.
    const auto check = [self = QPointer(this), tracked] {
        QMetaObject::invokeMethod(
            self.data(),
            [self, tracked] {
                if (self)
                    self->finishQuickJob(tracked);
            },
            Qt::QueuedConnection);
    };
    // The stored connection doubles as the mark that this session is still open; finishQuickJob()
    // does nothing once it is gone.
    runningObservers_.insert(sessionID, connect(job, &Job::stateChanged, this, check));
    // A job that ended before the connection was made sends no further signal, so one check is
    // queued by hand. Without it the shelf could stay in the running stage.
    check();
}

// Settles a tracked job: the active session changes the shelf's stage, while a stale one shows at
// most a toast.
void QuickJobRunner::finishQuickJob(const std::shared_ptr<TrackedJob>& tracked)
{
    // Each job ends once, however many checks were queued.
    if (!runningObservers_.contains(tracked->sessionID))
        return;
    // A deleted job passes the running test below as null, so its observer entry is still removed
    // before the method returns.
    Job* job = tracked->job;
    if (job && job->state().isRunning())
        return;
    // The entry is taken out before anything is shown, so checks still queued, or triggered by the
    // calls below, return at the top.
    disconnect(runningObservers_.take(tracked->sessionID));
    if (!job)
        return;
    // If A is started and then B, B's session is active: A's completion appears as a toast and
    // leaves B's stage on the shelf.
    const bool active = activeSessionID_ == tracked->sessionID;
    const QuickJobDisplay& display = tracked->display;

    switch (job->state().kind()) {
    case Job::State::Kind::running:
        return;
    case Job::State::Kind::completed:
        if (!active) {
            showStaleCompletionToast(*tracked);
        } else if (display.resultBuilder) {
            // A builder may return nothing, and then no stage is placed here. The text recognition
            // builder uses this after showing its own failure.
            if (std::optional<QuickDropResult> result = display.resultBuilder(*job))
                placement_.show(ShelfStage::completed(std::move(*result)), false);
        } else {
            finishWithoutBuilder(*tracked);
        }
        return;
    case Job::State::Kind::cancelled:
        // A cancelled job the shelf has left behind needs no message.
        if (!active)
            return;
        // Cancelling leads back to the options the action was chosen from; without such a session
        // there is nothing to return to and the shelf is hidden.
        if (display.previousSession)
            placement_.show(ShelfStage::quickOptions(*display.previousSession),
                                    display.previousSession->mode.password() != nullptr);
        else
            placement_.hide(true);
        return;
    case Job::State::Kind::failed: {
        // Translated before the branches, so the toast, the password prompt and the failure card
        // give the same reason.
        const QString text = pdfPasswordErrorMessage(job->state().message());
        if (!active) {
            showToast(localized(BRIMORA_TEXT("Quick Action Failed")), text,
                      QStringLiteral("exclamationmark.triangle.fill"), display.theme, display.openInStudio);
            return;
        }
        const std::optional<QuickDropSession>& previous = display.previousSession;
        const QuickDropPromptMode::PDFPassword* prompt = previous ? previous->mode.password() : nullptr;
        // Without a URL there is no file to ask a password for, so an empty session falls through
        // to the ordinary failure card.
        if (prompt && !previous->urls.isEmpty()) {
            // Back to the prompt, the reason under its field.
            Q_EMIT passwordRefused({previous->urls.first(), previous->urls, prompt->isLocked, text, previous->theme,
                                      previous->followUpSubtab.value_or(toString(PDFStudioTab::protect)),
                                      previous->fileSummary});
            return;
        }
        showQuickFailure(text, display);
        return;
    }
    }
}

// Used for failed jobs, for completed jobs without usable output and for text that could not be
// saved. A display without a previous session gives a card with no session to retry.
void QuickJobRunner::showQuickFailure(const QString& message, const QuickJobDisplay& display)
{
    QuickDropFailure failure;
    failure.title = localized(BRIMORA_TEXT("Quick Action Failed"));
    failure.message = message;
    failure.symbol = display.symbol;
    failure.theme = display.theme;
    failure.retrySession = display.previousSession;
    failure.openInStudio = display.openInStudio;
    placement_.show(ShelfStage::failed(std::move(failure)), false);
}

// Makes a plain completed card for actions that set no result builder, such as background removal.
void QuickJobRunner::finishWithoutBuilder(const TrackedJob& tracked)
{
    const QList<Artifact> files = fileArtifacts(tracked.job->outputs());
    // A batch can complete although its items failed. The first item's failure then gives the
    // reason, and the general text is used only when no failure was recorded.
    if (files.isEmpty()) {
        const QList<Job::ItemFailure>& failures = tracked.job->failures();
        showQuickFailure(failures.isEmpty() ? localized(BRIMORA_TEXT("No output was produced."))
                                            : pdfPasswordErrorMessage(failures.first().message),
                         tracked.display);
        return;
    }
    QString summary;
    // Two or more files are summed up by their count; a single file shows its note if that is not
    // empty, otherwise its name.
    if (files.size() >= 2)
        summary = filesReadySummary(files.size());
    else if (files.first().note && !files.first().note->isEmpty())
        summary = *files.first().note;
    else
        summary = QFileInfo(files.first().url->toLocalFile()).fileName();

    QuickDropResult result;
    result.title = localized(BRIMORA_TEXT("Complete"));
    result.summary = summary;
    result.symbol = tracked.display.symbol;
    result.theme = tracked.display.theme;
    result.artifacts = files;
    result.sourceURLForTextSave = tracked.sourceURL;
    result.openInStudioTitleKey = BRIMORA_TEXT("Open in Studio");
    result.openInStudio = tracked.display.openInStudio;
    placement_.show(ShelfStage::completed(std::move(result)), false);
}

// Text comes before files here, so an output with both reads as copied. With neither, the toast
// repeats the display's subtitle.
void QuickJobRunner::showStaleCompletionToast(const TrackedJob& tracked)
{
    const QList<Artifact>& outputs = tracked.job->outputs();
    QString subtitle;
    // The text must be non-empty because text recognition also completes when it finds nothing,
    // and in that case nothing was copied.
    const bool copiedText = std::any_of(outputs.begin(), outputs.end(), [](const Artifact& a) {
        return a.kind == ArtifactKind::text && a.text && !a.text->isEmpty();
    });
    const QList<Artifact> files = fileArtifacts(outputs);
    if (copiedText)
        subtitle = localized(BRIMORA_TEXT("Copied to Clipboard"));
    else if (files.isEmpty())
        subtitle = tracked.display.subtitle;
    else if (files.size() == 1 && files.first().note && !files.first().note->isEmpty())
        subtitle = *files.first().note;
    else
        subtitle = filesReadySummary(files.size());
    showToast(tracked.display.title, subtitle, tracked.display.symbol, tracked.display.theme,
              tracked.display.openInStudio);
}

void QuickJobRunner::showToast(const QString& title, const QString& subtitle, const QString& symbol,
                               const ToolTheme& theme, const std::function<void()>& action)
{
    StudioToastOptions options;
    options.duration = quickToastSeconds;
    options.actionTitle = localized(BRIMORA_TEXT("Open in Studio"));
    options.onAction = action;
    // A toast function supplied by the services takes the place of the shared controller; the two
    // are never both called.
    if (services_.showToast)
        services_.showToast(title, subtitle, symbol, theme, options);
    else
        StudioToastController::shared().show(title, subtitle, symbol, theme, options);
}

// Writes the text to a pending file, places it, adds it to the job history and shows a completed
// card. A failing file step ends the method with a failure card, before anything is recorded.
void QuickJobRunner::saveResultText(const QString& text, const std::optional<QUrl>& sourceURL,
                                    const QString& symbol, const ToolTheme& theme,
                                    const std::function<void()>& openInStudio)
{
    const QString trimmed = text.trimmed();
    // Blank text is ignored without a message and the shelf keeps its current stage.
    if (trimmed.isEmpty())
        return;
    JobEngine& engine = jobEngine();
    // The base supplies only a folder and a name and is never opened: a source scan.v2.png gives
    // scan.v2-text.txt, because only the last extension is dropped. Without a source, the desktop
    // and a fixed name are used.
    const QUrl base = sourceURL ? *sourceURL
                                : QUrl::fromLocalFile(QDir(engine.outputLocations().desktop)
                                                          .filePath(QStringLiteral("Brimora-OCR.pdf")));
    QuickJobDisplay shown;
    shown.symbol = symbol;
    shown.theme = theme;
    shown.openInStudio = openInStudio;
    // Captures by reference, which holds because it is called only before this method returns.
    const auto fail = [&](const QString& message) { showQuickFailure(message, shown); };

    const QString folder = engine.outputPolicy().outputDirectory(base, engine.outputLocations());
    std::expected<PendingOutput, JobError> pending = PendingOutput::create(
        folder, QFileInfo(base.toLocalFile()).completeBaseName() + QStringLiteral("-text"), QStringLiteral("txt"));
    if (!pending) {
        fail(pending.error().userFacingMessage());
        return;
    }
    QFile file(pending->path());
    const QByteArray bytes = trimmed.toUtf8();
    // QFile buffers its writes, so a full disk may show only at the flush. Checking the byte count
    // alone could let a cut-off file be placed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        fail(file.errorString());
        return;
    }
    // Closed before it is placed, since Windows can refuse to move a file that is still open.
    file.close();
    const std::expected<QUrl, JobError> placed = pending->place();
    if (!placed) {
        fail(placed.error().userFacingMessage());
        return;
    }
    // Taken from the placed URL and not from the requested name, so the history and the card show
    // the name the file ended up with.
    const QString name = QFileInfo(placed->toLocalFile()).fileName();
    engine.recordCompletedJob(formatText(localized(BRIMORA_TEXT("Save %@ — %@")), {QStringLiteral("TXT"), name}),
                              textSaveToolID(), {*placed}, ArtifactKind::file, QStringLiteral("TXT"), true);

    QuickDropResult result;
    result.title = localized(BRIMORA_TEXT("Complete"));
    result.summary = name;
    result.symbol = symbol;
    result.theme = theme;
    Artifact artifact;
    artifact.kind = ArtifactKind::file;
    artifact.url = *placed;
    artifact.contentType = contentTypeForExtension(*placed);
    artifact.note = QStringLiteral("TXT");
    result.artifacts = {artifact};
    // The card keeps the trimmed text next to the file, so it matches what was written.
    result.copiedText = trimmed;
    result.sourceURLForTextSave = sourceURL;
    result.savedTextFileURL = *placed;
    result.openInStudioTitleKey = BRIMORA_TEXT("Open in Studio");
    result.openInStudio = openInStudio;
    placement_.show(ShelfStage::completed(std::move(result)), false);
}
