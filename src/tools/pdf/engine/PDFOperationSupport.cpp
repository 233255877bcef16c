#include "tools/pdf/engine/PDFOperationSupport.h"

#include "framework/ContentType.h"
#include "tools/pdf/engine/PDFEngine.h"

#include <QFileInfo>

#include <algorithm>

namespace PDFEngine {

QString fileName(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

void report(const JobContext& context, double fraction) { context.reportProgress(std::clamp(fraction, 0.0, 1.0)); }

std::unexpected<JobError> failure(const PDFEngineError& error) { return std::unexpected(error.jobError()); }

Artifact fileArtifact(const QUrl& url, QString note)
{
    Artifact artifact;
    artifact.kind = ArtifactKind::file;
    artifact.url = url;
    artifact.contentType = contentType(url).value_or(ContentType::pdf());
    artifact.note = std::move(note);
    return artifact;
}

std::expected<QUrl, JobError> writeOutput(const JobContext& context, const QUrl& input, const QString& suffix,
                                          const PDFEngineError& writeError,
                                          const std::function<bool(const QString& path)>& write)
{
    auto output = context.makeOutput(input, suffix, QStringLiteral("pdf"));
    if (!output)
        return std::unexpected(output.error());
    const bool written = write(output->path());
    // A write stopped by a cancellation fails too: it is no write error.
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    if (!written || fileSize(QUrl::fromLocalFile(output->path())) < 1)
        return std::unexpected(writeError.jobError());
    return output->place();
}

} // namespace PDFEngine
