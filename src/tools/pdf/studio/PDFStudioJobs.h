#pragma once

#include "tools/pdf/engine/PDFOptions.h"
#include "tools/pdf/engine/PDFRecords.h"

#include <QList>
#include <QUrl>

class Job;
struct PDFProtectionSettings;
class JobEngine;
class LocalizationCenter;

// The PDF Studio's jobs. Each copies what it needs at the click, so later
// edits never change a submitted job; the engine's output policy and reveal
// choice apply and a failure shows its toast.
namespace PDFStudioJobs {

Job* merge(JobEngine& engine, const LocalizationCenter& l10n, const QList<QUrl>& inputs);
Job* exportSelectedPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                         const QList<PDFPageItem>& pages, qint64 count);
Job* splitSelectedPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                        const QList<PDFPageItem>& pages, qint64 count);
Job* saveOrganizedPDF(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                      const QList<PDFPageItem>& pages);
Job* splitAllPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                   const QList<PDFPageItem>& pages);
// One batch over the queue, each item named by its file name.
Job* compress(JobEngine& engine, const LocalizationCenter& l10n, const QList<QUrl>& inputs,
              PDFCompressionPreset preset);
// The passwords travel only inside the work; the title names the file alone.
Job* protect(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
             const PDFProtectionSettings& settings, const QString& currentPassword);
Job* unlock(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source, const QString& password);
Job* exportPagesAsImages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                         const QList<qint64>& pageIndexes, PDFImageExportFormat format, double dpi, double quality);
Job* imagesToPDF(JobEngine& engine, const LocalizationCenter& l10n, const QList<QUrl>& images,
                 PDFPageSizePreset preset, double margin);
// The text exactly as given, as "<pdf>-text.<pathExtension>".
Job* saveExtractedText(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source, const QString& text,
                       const QString& pathExtension);
Job* makeSearchablePDF(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                       const QList<qint64>& pageIndexes, PDFOCRLanguage language);
Job* stamp(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source, const PDFStampOptions& options);

} // namespace PDFStudioJobs
