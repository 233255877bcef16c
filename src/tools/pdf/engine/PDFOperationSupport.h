#pragma once

// What the engine's operations share when they write a file; for the engine's
// own sources.

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "tools/pdf/engine/PDFDocument.h"
#include "tools/pdf/engine/PDFEngineError.h"
#include "tools/pdf/engine/PDFImagePage.h"

#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

namespace PDFEngine {

QString fileName(const QUrl& url);
// Progress clamped to 0...1.
void report(const JobContext& context, double fraction);
// A PDF output noted with note.
Artifact fileArtifact(const QUrl& url, QString note);
// An engine error as a job's failure.
std::unexpected<JobError> failure(const PDFEngineError& error);

// An image as a page's picture, filling the page: an opaque one as JPEG at
// quality (its pixels when that fails), one with alpha as its pixels.
PDFImagePage imagePagePicture(const QImage& image, double quality = 0.9);
// The picture of the image file at url, decoded upright at the size images are
// placed on pages; nothing when it cannot be read or has no pixels.
std::optional<PDFImagePage> loadImagePage(const QUrl& url);

// Makes the output for input, fills it with write(path) and places it. A
// cancellation wins over everything else; a write the system refused names
// the output and the system's reason; any other failed write or an empty file
// is writeError. Nothing is left behind on any way out.
std::expected<QUrl, JobError> writeOutput(const JobContext& context, const QUrl& input, const QString& suffix,
                                          const PDFEngineError& writeError,
                                          const std::function<PDFWriteResult(const QString& path)>& write);

// Runs work(reader, position) for every position in [0, count), side by side,
// all with document as reader: on the calling thread and on free threads of
// the engine's page pool, a few threads at first and one more after each page
// whose work took long, as far as the pool reaches. Positions start in order; once work fails at a position,
// later ones are skipped, and all are once the context is cancelled. Only the
// calling thread reports progress, as the share of positions done.
void forEachPage(const PDFDocument& document, qint64 count, const JobContext& context,
                 const std::function<bool(const PDFDocument& reader, qint64 position)>& work,
                 double progressShare = 1.0);

} // namespace PDFEngine
