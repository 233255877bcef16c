/*
 * Works out where an input's output goes from the policy and locations the job was given, and
 * opens a pending output in that folder.
 */
#include "framework/jobs/JobContext.h"

#include <QDir>
#include <QFileInfo>

QString JobContext::outputDirectory(const QUrl& input) const
{
    return outputPolicy.outputDirectory(input, outputLocations);
}

QUrl JobContext::outputURL(const QUrl& input, const QString& suffix, const QString& pathExtension) const
{
    return outputPolicy.outputURL(input, suffix, pathExtension, outputLocations);
}

std::expected<PendingOutput, JobError> JobContext::makeOutput(const QUrl& input, const QString& suffix,
                                                              const QString& pathExtension) const
{
    const QString folder = outputDirectory(input);
    QDir().mkpath(folder);
    // The suffix joins the name once the old extension is off; the new extension travels
    // separately to create().
    const QString base = baseNameWithoutExtension(QFileInfo(input.toLocalFile()).fileName()) + suffix;
    return PendingOutput::create(folder, base, pathExtension, stopToken, placedOutputs);
}
