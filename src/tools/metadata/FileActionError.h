#pragma once

#include "framework/jobs/JobError.h"

#include <QString>

#include <expected>
#include <optional>

// A file-system failure: the action's text ("Could not read %@: %@") with the
// item's name and, where the system gave one, its reason, looked up when shown.
class FileActionError final : public StudioLocalizableError {
public:
    FileActionError(QString format, QString subject, std::optional<QString> reason)
        : format_(std::move(format)), subject_(std::move(subject)), reason_(std::move(reason))
    {
    }
    QString localizedMessage() const override;

private:
    QString format_;
    QString subject_;
    std::optional<QString> reason_;
};

JobError fileActionError(const QString& format, const QString& subject, std::optional<QString> reason = std::nullopt);

// The system's text for an errno value.
QString systemReason(int error);

// The size the file system gives, or the errno value.
std::expected<qint64, int> fileSizeOnDisk(const QString& path);
