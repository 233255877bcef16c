#include "tools/pdf/studio/PDFStudioJobs.h"

#include "framework/jobs/JobEngine.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFEngine.h"

namespace PDFStudioJobs {

namespace {

Job* submit(JobEngine& engine, const QString& title, JobEngine::Work work)
{
    return engine.submit(title, QString::fromLatin1(toolID), std::nullopt, std::nullopt, true, std::move(work));
}

JobEngine::WorkResult one(std::expected<Artifact, JobError> artifact)
{
    if (!artifact)
        return std::unexpected(artifact.error());
    return QList<Artifact>{*artifact};
}

JobEngine::WorkResult many(std::expected<QList<Artifact>, JobError> artifacts)
{
    if (!artifacts)
        return std::unexpected(artifacts.error());
    return *artifacts;
}

} // namespace

Job* merge(JobEngine& engine, const LocalizationCenter& l10n, const QList<QUrl>& inputs)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Merge %d PDF files")), {qint64(inputs.size())});
    return submit(engine, title, [inputs](const JobContext& context) { return one(PDFEngine::merge(inputs, context)); });
}

Job* exportSelectedPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                         const QList<PDFPageItem>& pages, qint64 count)
{
    const QString title =
        formatText(l10n.localized(QStringLiteral("Extract %d page(s) — %@")), {count, source.fileName()});
    return submit(engine, title, [source, pages](const JobContext& context) {
        return one(PDFEngine::exportOrganized(source, pages, true, context));
    });
}

Job* splitSelectedPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                        const QList<PDFPageItem>& pages, qint64 count)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Split %d page(s) — %@")), {count, source.fileName()});
    return submit(engine, title, [source, pages](const JobContext& context) {
        return many(PDFEngine::split(source, pages, true, context));
    });
}

Job* saveOrganizedPDF(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                      const QList<PDFPageItem>& pages)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Save organized PDF — %@")), {source.fileName()});
    return submit(engine, title, [source, pages](const JobContext& context) {
        return one(PDFEngine::exportOrganized(source, pages, false, context));
    });
}

Job* splitAllPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                   const QList<PDFPageItem>& pages)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Split %d pages — %@")),
                                     {qint64(pages.size()), source.fileName()});
    return submit(engine, title, [source, pages](const JobContext& context) {
        return many(PDFEngine::split(source, pages, false, context));
    });
}

} // namespace PDFStudioJobs
