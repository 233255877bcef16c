#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// The value types of the clean-up: a volume's space, one catalogue category,
// one item a scan found, one category's finding, and the clean-up plan.

struct VolumeSpace {
    QString name;
    qint64 totalBytes = 0;
    qint64 availableBytes = 0;

    bool operator==(const VolumeSpace&) const = default;

    // The file system holding `url`: its label (else its mount point), size and
    // the bytes available to the user. None when it cannot be read.
    static std::optional<VolumeSpace> read(const QUrl& url);
};

struct CleanupCategory {
    // A kind of project folder: `name` counts only beside a file named `marker`.
    struct ProjectFolder {
        QString name;
        QString marker;
        bool operator==(const ProjectFolder&) const = default;
    };
    // The direct entries of each of `folders` are the candidates.
    struct Folders {
        bool operator==(const Folders&) const = default;
    };
    // Project build and dependency folders under `roots` unused for `maxAgeDays`.
    struct StaleProjects {
        QList<QUrl> roots;
        QList<ProjectFolder> patterns;
        int maxAgeDays = 0;
        bool operator==(const StaleProjects&) const = default;
    };
    using Source = std::variant<Folders, StaleProjects>;

    enum class Removal { trash, permanent };

    QString id;
    QString title;
    QString detail;
    QString symbol;
    QList<QUrl> folders;
    QSet<QString> fileExtensions;
    QSet<QString> excluded;
    Source source;
    Removal removal = Removal::trash;
    bool selectedByDefault = false;

    bool operator==(const CleanupCategory&) const = default;

    // The fixed catalogue for the home folder at `home`, in row order.
    static QList<CleanupCategory> catalog(const QString& home);
};

struct CleanupItem {
    QUrl url;
    qint64 size = 0;
    std::optional<QDateTime> lastUsed;

    bool operator==(const CleanupItem&) const = default;
};

struct CleanupFinding {
    CleanupCategory category;
    QList<CleanupItem> items;
    QList<QUrl> unreadable;

    bool operator==(const CleanupFinding&) const = default;
};

struct CleanupPlanEntry {
    CleanupCategory category;
    QList<CleanupItem> items;

    bool operator==(const CleanupPlanEntry&) const = default;
};

size_t qHash(const CleanupCategory::ProjectFolder& folder, size_t seed = 0);
size_t qHash(const CleanupCategory& category, size_t seed = 0);
size_t qHash(const CleanupItem& item, size_t seed = 0);
size_t qHash(const CleanupFinding& finding, size_t seed = 0);

// The items whose URL is not in `excluded`, in their order.
QList<CleanupItem> includedItems(const QList<CleanupItem>& items, const QSet<QUrl>& excluded);

// For each finding of a selected category, its included items; findings left
// with no item give no entry.
QList<CleanupPlanEntry> cleanupPlan(const QList<CleanupFinding>& findings, const QSet<QString>& selected,
                                    const QSet<QUrl>& excluded);
