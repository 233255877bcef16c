#pragma once

#include "framework/jobs/Artifact.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <optional>

class LocalizationCenter;

// The files a page run wrote, each with its size read by the worker that wrote
// it, so the result card can name them without touching the disk itself.
class VideoRunOutputs {
public:
    struct File {
        QUrl url;
        qint64 bytes = 0;
        std::optional<QString> note;
        friend bool operator==(const File&, const File&) = default;
    };

    // Any thread; an artifact without a file is left out.
    void record(const Artifact& artifact);
    // A copy taken under the lock, in the order recorded. Any thread.
    QList<File> files() const;

    // "name · size" with whatever else the note says of one file, less its own
    // size and a part the card says already (saidElsewhere); "%n file(s) ready ·
    // total" for more; none for none.
    static std::optional<QString> line(const QList<File>& files, const LocalizationCenter& l10n,
                                       const std::optional<QString>& saidElsewhere = std::nullopt);
    static QList<QUrl> urls(const QList<File>& files);

private:
    mutable QMutex lock_;
    QList<File> files_;
};
