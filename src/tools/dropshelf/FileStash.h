#pragma once

#include "framework/StudioLocalizableError.h"
#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobError.h"
#include "services/theme/ToolTheme.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <expected>

struct JobContext;

// What the stash offers for its files, in button order.
enum class FileStashBatchAction {
    mergePDF,
    imagesToPDF,
    compressPDF,
    optimizeImages,
    convertImages,
    removeBackground,
    videoStudio,
    compressZip,
    copyAll,
};

// The case name: the identity of a batch button.
QString rawValue(FileStashBatchAction action);
// An English key, shown through localized().
QString titleKey(FileStashBatchAction action);
QString symbol(FileStashBatchAction action);
ToolTheme theme(FileStashBatchAction action);
// The tool whose quick options the action opens; empty for the others.
QString toolID(FileStashBatchAction action);

// The batch actions a mix of files gets: none for no files, else at least
// "Compress (.zip)" and "Copy All", with the PDF, image or video flows first
// when every file is of that kind.
QList<FileStashBatchAction> stashBatchActions(const QList<QUrl>& urls);

// The URL's file name, or "<stem> N[.ext]" with the first N from 2 whose name
// is free; names are compared without case, as the archive's readers on
// case-blind disks would. The name chosen joins usedNames (lower-cased).
QString uniqueFileName(const QUrl& url, QSet<QString>& usedNames);

// A failure of the stash's ZIP export.
class FileStashError final : public StudioLocalizableError {
public:
    static constexpr const char* domain = "Brimora.FileStash";
    static constexpr int noValidFiles = 1;

    // An empty description shows "Could not create ZIP archive.".
    FileStashError(int code, QString description);
    int code() const { return code_; }
    // The description as made, before any lookup.
    const QString& description() const { return description_; }
    QString localizedMessage() const override;

private:
    int code_;
    QString description_;
};

// Archives the stashed items that still exist, each under its uniqueFileName at
// the archive's top level: a file as itself, a link to a file or folder as what
// it points to, a folder with everything in it. Links inside folders are stored
// as links, never followed. The archive is named after the one item, or
// "Brimora-Stash" beside the first one, with "-archive" (and "-N" when taken).
// Runs in the job's work; cancellable at every item and while writing.
std::expected<Artifact, JobError> archiveStashedFiles(const QList<QUrl>& urls, const QString& note,
                                                      const JobContext& context);
