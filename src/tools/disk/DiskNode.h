#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUrl>

// One node of the Space Explorer's size tree. Children live in an implicitly
// shared list, so copies of a tree (the explorer keeps one per opened folder)
// share every subtree that no edit touched.
struct DiskNode {
    QUrl url;
    QString name;
    bool isDirectory = false;
    // False only for a folder whose contents could not be listed.
    bool isReadable = true;
    // Allocated bytes; for a folder the sum of everything counted inside it.
    qint64 size = 0;
    qint64 fileCount = 0;
    // Largest first; empty for files, links, unreadable folders and folders at the depth limit.
    QList<DiskNode> children;
    bool canTrash = false;

    bool operator==(const DiskNode&) const = default;

    // The tree without the item at `url` (whose standardized path is `path`):
    // stored totals on the way down lose what left, floored at 0. A node never
    // removes itself.
    DiskNode removing(const QUrl& url, const QString& path) const;

    // The tree with the folder at `url` replaced by `fresh`; every folder on the
    // way down re-sums its (re-sorted) children.
    DiskNode replacing(const QUrl& url, const QString& path, const DiskNode& fresh) const;
};

size_t qHash(const DiskNode& node, size_t seed = 0);

// Files counted so far and the sum of their sizes.
struct ScanProgress {
    qint64 files = 0;
    qint64 bytes = 0;

    bool operator==(const ScanProgress&) const = default;
};

size_t qHash(const ScanProgress& progress, size_t seed = 0);

// The result of one scan: the tree, at most 50 largest files (largest first)
// and the number of folders whose listing failed.
struct DiskScan {
    DiskNode root;
    QList<DiskNode> largestFiles;
    qint64 unreadableCount = 0;

    bool operator==(const DiskScan&) const = default;
};

size_t qHash(const DiskScan& scan, size_t seed = 0);

// The path a node is compared by: its URL's path made absolute and clean
// ("..", "." and doubled slashes gone), links left as they are.
QString standardizedPath(const QUrl& url);
// That path with a "/" after it, unless it already ends in one.
QString folderPrefix(const QString& standardizedPath);
