// The PDF password prompt: protect PDFs with an open password, unlock them,
// and unlock a single locked PDF before the action that met it.
#include "tools/dropshelf/PDFPasswordPrompter.h"

#include "tools/dropshelf/DropShelfPlacement.h"
#include "tools/dropshelf/QuickJobRunner.h"
#include "tools/dropshelf/DropShelfStudioOpener.h"

#include "navigation/AppNavigation.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/QuickDropFileActions.h"
#include "tools/dropshelf/QuickDropOptions.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFRecords.h"
#include "tools/pdf/studio/PDFToolModule.h"

#include <QFileInfo>

namespace {

QString passwordPromptToolID() { return PDFToolModule::staticManifest().id; }

// A file whose information cannot be loaded counts as not locked.
bool readsAsLocked(const QUrl& url)
{
    const std::optional<PDFFileInfo> info = PDFFileInfo::load(url);
    return info && info->isLocked;
}

} // namespace

PDFPasswordPrompter::PDFPasswordPrompter(DropShelfPlacement& placement, QuickJobRunner& jobs,
                                         const DropShelfStudioOpener& opener)
    : placement_(placement)
    , jobs_(jobs)
    , opener_(opener)
{
}

QString pdfPasswordErrorMessage(const QString& message)
{
    // The known ones are "Incorrect PDF password.", "Enter a password first.",
    // "This PDF is not password-protected." and "Could not render PDF page.";
    // the table answers for them and for any other text it holds.
    return localized(message);
}

// False lets the caller go on with its action. True means the prompt has taken over, and the
// action continues through unlockedForFollowUp once the unlock has produced copies.
bool PDFPasswordPrompter::promptForSingleLockedPDF(const QList<QUrl>& inputs, const QString& followUpTab,
                                                   const ToolTheme& theme)
{
    const std::optional<QUrl> locked = singleLockedPDFURL(inputs);
    if (!locked)
        return false;
    // files stays unset, so allFiles() gives just the locked PDF, while the summary describes all
    // inputs.
    presentPDFPasswordPrompt({*locked, std::nullopt, true, localized(BRIMORA_TEXT("This PDF is password-protected")),
                              theme, followUpTab, dropShelfFileSummary(inputs)});
    return true;
}

// Builds the whole session from the prompt, so a retry only needs a changed copy of the prompt.
void PDFPasswordPrompter::presentPDFPasswordPrompt(const PDFPasswordPrompt& prompt)
{
    QuickDropSession session;
    session.titleKey = prompt.isLocked ? BRIMORA_TEXT("Unlock Protected PDF") : BRIMORA_TEXT("Protect PDF");
    session.promptKey = prompt.isLocked ? BRIMORA_TEXT("Enter PDF password") : BRIMORA_TEXT("Set open password");
    session.symbol = prompt.isLocked ? QStringLiteral("lock.open.fill") : QStringLiteral("lock.shield.fill");
    session.theme = prompt.theme;
    session.urls = prompt.allFiles();
    session.fileSummary = prompt.fileSummary;
    session.followUpSubtab = prompt.followUpSubtab;
    // The lambda holds its own copies of the files and the tab, because it may run long after the
    // prompt passed in here is gone.
    session.openInStudio = opener_.studioOpener([files = prompt.allFiles(), tab = prompt.followUpSubtab](AppNavigation& nav) {
        nav.openTool(passwordPromptToolID(), files, tab);
    });
    // The typed text goes only into the job's work: the session holds no password.
    session.mode = QuickDropPromptMode::pdfPassword(prompt.isLocked, prompt.initialError,
                                                    [self = QPointer(this), prompt](const QString& password) {
                                                        if (self)
                                                            self->submitPDFPassword(password, prompt);
                                                    });
    placement_.show(ShelfStage::quickOptions(std::move(session)), true);
}

void PDFPasswordPrompter::openPDFStudioFromPrompt(const QList<QUrl>& files, const QString& subtab)
{
    // studioOpener returns a function; the final parentheses run it at once, whereas the session
    // above keeps it for later.
    opener_.studioOpener([files, subtab](AppNavigation& nav) { nav.openTool(passwordPromptToolID(), files, subtab); })();
}

// Ends in one of four ways: the prompt again for an empty password, a protect batch, an unlock
// whose copies are the result, or an unlock that hands its copies to the action that asked for it.
void PDFPasswordPrompter::submitPDFPassword(const QString& typed, const PDFPasswordPrompt& prompt)
{
    // After trimming, a field with only spaces counts as empty and brings the prompt back with an
    // error.
    const QString password = typed.trimmed();
    if (password.isEmpty()) {
        PDFPasswordPrompt again = prompt;
        again.initialError = localized(BRIMORA_TEXT("Enter a password first."));
        presentPDFPasswordPrompt(again);
        return;
    }
    const QList<QUrl> files = prompt.allFiles();
    // Read before a job starts, so the display can carry the session this submit came from.
    // Without one, openInStudio is an empty function.
    const std::optional<QuickDropSession> previous = jobs_.lastQuickSession();
    const std::function<void()> openInStudio = previous ? previous->openInStudio : std::function<void()>();
    const QString toolID = passwordPromptToolID();

    if (!prompt.isLocked) {
        const QString title = localized(BRIMORA_TEXT("Protect PDF"));
        const QuickJobDisplay display{title, prompt.fileSummary, QStringLiteral("lock.shield.fill"), prompt.theme,
                                      toolID, previous, openInStudio, {}};
        // Each file is an input of its own in the batch. The password is captured by value, as the
        // work runs after this method has returned.
        jobs_.startQuickBatchJob(display, formatText(localized(BRIMORA_TEXT("Protect PDF — %@")), {prompt.fileSummary}),
                           files, std::nullopt,
                           [password](const QUrl& input, const JobContext& job) -> JobEngine::WorkResult {
                               // An empty owner password: the engine makes one nobody is told.
                               PDFProtectionSettings settings;
                               settings.userPassword = password;
                               auto artifact = PDFEngine::protect(input, settings, QString(), job);
                               if (!artifact)
                                   return std::unexpected(artifact.error());
                               return QList<Artifact>{*artifact};
                           });
        return;
    }

    // Only files that read as locked are unlocked: with three files of which one is locked, the
    // list holds that one.
    QList<QUrl> locked;
    for (const QUrl& file : files)
        if (readsAsLocked(file))
            locked.append(file);
    // The file may have changed meanwhile: the prompt's own file is tried.
    if (locked.isEmpty())
        locked = {prompt.url};

    const QString title = localized(BRIMORA_TEXT("Unlock Protected PDF"));
    const QString fileName = QFileInfo(prompt.url.toLocalFile()).fileName();
    // Shared by the three unlock paths below, each of which copies it, and the password with it,
    // into its work.
    const auto unlockOne = [password](const QUrl& input, const JobContext& job) -> JobEngine::WorkResult {
        auto artifact = PDFEngine::unlock(input, password, job);
        if (!artifact)
            return std::unexpected(artifact.error());
        return QList<Artifact>{*artifact};
    };
    // The tile itself uses the protect tab's raw value as its follow-up. Its unlocked copies are
    // the result, so no other action follows.
    const bool protectTile = prompt.followUpSubtab == toString(PDFStudioTab::protect);
    // The list is never empty here, so this is the case of exactly one locked PDF: a plain job
    // named after the file instead of a batch.
    if (protectTile && locked.size() < 2) {
        const QuickJobDisplay display{title, fileName, QStringLiteral("lock.open.fill"), prompt.theme, toolID,
                                      previous, openInStudio, {}};
        jobs_.startQuickJob(display, std::nullopt,
                      [unlockOne, url = prompt.url](const JobContext& job) { return unlockOne(url, job); });
        return;
    }
    if (protectTile) {
        const QuickJobDisplay display{title, prompt.fileSummary, QStringLiteral("lock.open.fill"), prompt.theme,
                                      toolID, previous, openInStudio, {}};
        jobs_.startQuickBatchJob(display, formatText(localized(BRIMORA_TEXT("Unlock Protected PDF — %@")), {prompt.fileSummary}),
                           locked, std::nullopt, unlockOne);
        return;
    }

    // From here on another action is waiting for the unlocked files.
    QuickJobDisplay display{title, fileName, QStringLiteral("lock.open.fill"), prompt.theme, toolID,
                            previous, openInStudio, {}};
    // Serves as the step after the job: it passes the copies on and returns no result, since the
    // waiting action is what the user sees next. Everything it needs is captured by value except
    // this object, which may be gone by then.
    display.resultBuilder = [self = QPointer(this), locked, files, tab = prompt.followUpSubtab,
                             theme = prompt.theme](const Job& job) -> std::optional<QuickDropResult> {
        if (self)
            self->continueWithUnlockedPDF(job, locked, files, tab, theme);
        return std::nullopt;
    };
    // One job unlocks all files in turn, so the waiting action gets every copy together. The first
    // failure or a cancellation ends it without outputs. The copies are collected in the order of
    // locked, which continueWithUnlockedPDF relies on to pair them.
    jobs_.startQuickJob(display, std::nullopt, [unlockOne, locked](const JobContext& job) -> JobEngine::WorkResult {
        QList<Artifact> copies;
        for (const QUrl& file : locked) {
            if (job.isCancelled())
                return std::unexpected(JobError::cancelled());
            JobEngine::WorkResult copy = unlockOne(file, job);
            if (!copy)
                return copy;
            copies += *copy;
        }
        return copies;
    });
}

void PDFPasswordPrompter::continueWithUnlockedPDF(const Job& job, const QList<QUrl>& lockedFiles,
                                                  const QList<QUrl>& allFiles, const QString& followUpSubtab,
                                                  const ToolTheme& theme)
{
    QList<QUrl> copies;
    for (const Artifact& artifact : fileArtifacts(job.outputs()))
        copies.append(*artifact.url);
    // Without any copy there is nothing to go on with, and the waiting action is not started.
    if (copies.isEmpty())
        return;
    QList<QUrl> files = allFiles;
    // Pairs by position and puts each copy where its locked original stood: with files A, B, C and
    // B, C locked, the action gets A, B copy, C copy. The smaller size bounds the loop if the
    // counts differ, and a locked file not in the list is passed over.
    for (qsizetype i = 0; i < std::min(lockedFiles.size(), copies.size()); ++i) {
        const qsizetype at = files.indexOf(lockedFiles[i]);
        if (at >= 0)
            files[at] = copies[i];
    }
    Q_EMIT unlockedForFollowUp(followUpSubtab, theme, files);
}
