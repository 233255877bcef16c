#pragma once

#include "services/theme/ToolTheme.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <optional>

class Job;
class DropShelfPlacement;
class DropShelfStudioOpener;
class QuickJobRunner;

// What the PDF password prompt is about; its submit and a retry rebuild it from this.
struct PDFPasswordPrompt {
    QUrl url;
    // Every file of the flow; none: url alone.
    std::optional<QList<QUrl>> files;
    // true: unlock with the existing password; false: protect with a new one.
    bool isLocked = false;
    std::optional<QString> initialError; // already looked up
    ToolTheme theme;
    // "Protect & Unlock" for the tile itself, else the tab that asked for an unlock.
    QString followUpSubtab;
    QString fileSummary;

    QList<QUrl> allFiles() const { return files ? *files : QList<QUrl>{url}; }
};

// The PDF password prompt: protect PDFs with an open password, unlock them,
// and unlock a single locked PDF before the action that met it. The typed
// password lives only in the job's work, never in the shelf's state.
class PDFPasswordPrompter : public QObject {
    Q_OBJECT
public:
    PDFPasswordPrompter(DropShelfPlacement& placement, QuickJobRunner& jobs, const DropShelfStudioOpener& opener);

    // Shown with activation, so the field takes the typing.
    void presentPDFPasswordPrompt(const PDFPasswordPrompt& prompt);
    // The prompt's submit, with the field's text as typed.
    void submitPDFPassword(const QString& password, const PDFPasswordPrompt& prompt);
    void openPDFStudioFromPrompt(const QList<QUrl>& files, const QString& subtab);
    // A single locked PDF among the inputs opens the unlock prompt; true when it did.
    bool promptForSingleLockedPDF(const QList<QUrl>& inputs, const QString& followUpTab, const ToolTheme& theme);

Q_SIGNALS:
    // The locked PDFs another action met are unlocked: that action goes on with the copies.
    void unlockedForFollowUp(const QString& tab, const ToolTheme& theme, const QList<QUrl>& files);

private:
    // After the unlock another action asked for: that action's options for the unlocked copies.
    void continueWithUnlockedPDF(const Job& job, const QList<QUrl>& lockedFiles, const QList<QUrl>& allFiles,
                                 const QString& followUpSubtab, const ToolTheme& theme);

    DropShelfPlacement& placement_;
    QuickJobRunner& jobs_;
    const DropShelfStudioOpener& opener_;
};
