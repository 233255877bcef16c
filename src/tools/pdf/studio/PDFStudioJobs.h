#pragma once

#include "tools/pdf/engine/PDFRecords.h"

#include <QList>
#include <QUrl>

class Job;
class JobEngine;
class LocalizationCenter;

// The PDF Studio's jobs. Each copies what it needs at the click, so later
// edits never change a submitted job; the engine's output policy and reveal
// choice apply and a failure shows its toast.
namespace PDFStudioJobs {

inline constexpr char toolID[] = "files.pdf-studio";

Job* merge(JobEngine& engine, const LocalizationCenter& l10n, const QList<QUrl>& inputs);
Job* exportSelectedPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                         const QList<PDFPageItem>& pages, qint64 count);
Job* splitSelectedPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                        const QList<PDFPageItem>& pages, qint64 count);
Job* saveOrganizedPDF(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                      const QList<PDFPageItem>& pages);
Job* splitAllPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                   const QList<PDFPageItem>& pages);

} // namespace PDFStudioJobs
