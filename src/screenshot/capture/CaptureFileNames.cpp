/*
 * Builds a capture's file name and folder and writes its PNG through a PendingOutput, which is
 * placed only after the image was written.
 */
#include "screenshot/capture/CaptureFileNames.h"

#include "framework/jobs/PendingOutput.h"
#include "screenshot/capture/ScreenCaptureHelper.h"

#include <QDir>
#include <QStandardPaths>

namespace CaptureFileNames {

QString captureBaseName(const QDateTime& time)
{
    // Padded fields from year down to second make the names sort by local time.
    return QStringLiteral("Brimora-Capture-") + time.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return desktop.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop") : desktop;
}

std::expected<QUrl, JobError> writePNG(const QImage& image, const QString& folder, const QString& baseName)
{
    QDir().mkpath(folder);
    auto output = PendingOutput::create(folder, baseName, QStringLiteral("png"));
    if (!output)
        return std::unexpected(output.error());
    // place() is reached only after a successful write; a failed one returns its description as a
    // system failure.
    if (const auto written = ScreenCaptureHelper::writeImage(image, output->path(), false, 1); !written)
        return std::unexpected(JobError::systemFailure(written.error().description));
    return output->place();
}

} // namespace CaptureFileNames
