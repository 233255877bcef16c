#pragma once

#include "tools/disk/CleanupRecords.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <stop_token>

// What one removal did: bytes deleted, bytes moved to the Trash (both as the scan
// recorded them) and one "name: reason" text per item that could not be removed.
struct CleanupRemovalResult {
    qint64 deletedBytes = 0;
    qint64 trashedBytes = 0;
    QStringList failures;

    bool operator==(const CleanupRemovalResult&) const = default;
};

// Turns a catalogue category into its finding, and removes chosen items.
// Stateless and synchronous; a stop request ends a scan early with what it has.
namespace CleanupEngine {

// Names the project activity walk neither dates nor enters.
const QSet<QString>& projectActivityIgnoredNames();
// Paths inside a project whose dates count as activity.
const QStringList& gitActivityMarkers();

CleanupFinding scan(const CleanupCategory& category, const QDateTime& now, std::stop_token stop = {});

// Moves the items to the Trash or deletes them, as the category's removal says.
// A permanent removal walks down from the category folder (or project root)
// that holds the item and never follows a link.
CleanupRemovalResult remove(const QList<CleanupItem>& items, const CleanupCategory& category);

// Moves `path` to the Trash, reached from the folder `anchor` without following
// a link on the way. An empty text, or the reason it failed.
QString moveToTrash(const QString& anchor, const QString& path);

// `maxAgeDays` calendar days before `now` in local time, at the same clock time.
QDateTime staleCutoff(const QDateTime& now, int maxAgeDays);

// The latest modification or access date of the entries up to `depth` + 1 levels
// below `folder` (and, at depth 2, of the version-control markers), leaving out
// the ignored names and `skipping`; it stops at the first date on or after
// `cutoff`. None when nothing was dated.
std::optional<QDateTime> latestActivity(const QString& folder, int depth, const QDateTime& cutoff,
                                        const QString& skipping = {}, std::stop_token stop = {});

// Bytes allocated on disk for a file, or for everything below a folder; 0 for a link.
qint64 itemSize(const QString& path, std::stop_token stop = {});

// Largest first; equal sizes keep their order.
void sortBySizeDescending(QList<CleanupItem>& items);

} // namespace CleanupEngine
