/*
 * Scans one catalogue category into a finding. The category's source picks the path: plain folders
 * have their direct entries filtered and measured, while project roots are walked for named
 * folders beside a marker file whose surroundings have been idle. Both paths fill the same
 * finding, which is sorted once at the end. Folders are read through open descriptors, and links
 * met below the starting place are not entered.
 */
#include "tools/disk/CleanupEngine.h"

#include "platform/FolderWalk.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace CleanupEngine {
namespace {

using FolderWalk::Entry;
using Moment = std::optional<qint64>; // milliseconds since the epoch

Moment later(Moment a, Moment b)
{
    if (a && b)
        return std::max(*a, *b);
    return a ? a : b;
}

Moment activityOf(const struct stat& info)
{
    // Reading counts as use: a file last written a year ago but read yesterday is as active as one
    // written yesterday.
    return std::max(FolderWalk::modificationMs(info), FolderWalk::accessMs(info));
}

Moment activityAt(int folder, const char* path)
{
    struct stat info {};
    // The path may name something deeper, such as .git/index. A missing entry gives no date, and a
    // link in the last place is dated as the link itself.
    if (::fstatat(folder, path, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return activityOf(info);
}

QDateTime toDate(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); }

const QSet<QByteArray>& ignoredNativeNames()
{
    static const QSet<QByteArray> names = [] {
        QSet<QByteArray> set;
        for (const QString& name : projectActivityIgnoredNames())
            set.insert(QFile::encodeName(name));
        return set;
    }();
    return names;
}

bool isRecent(const Moment& moment, qint64 cutoff) { return moment && *moment >= cutoff; }

// Returns as soon as a recent moment turns up, so an early result is recent but not necessarily
// the latest there is. Starting at depth 2 covers three levels: the entries of the folder, those
// of its subfolders and those one further down.
Moment latestActivityIn(int folder, int depth, qint64 cutoff, const QByteArray& skipping, std::stop_token stop)
{
    Moment latest;
    // The markers need their own lookup because .git is an ignored name and is not entered below.
    // Depth 2 marks the project folder itself in a project scan; a walk begun at a lower depth
    // reads no markers.
    if (depth == 2)
        for (const QString& marker : gitActivityMarkers()) {
            latest = later(latest, activityAt(folder, QFile::encodeName(marker).constData()));
            if (isRecent(latest, cutoff))
                return latest;
        }
    // Subfolders are noted first and entered after the listing, so this whole level is tried
    // before any deeper one is opened.
    std::vector<QByteArray> subfolders;
    bool recent = false;
    FolderWalk::forEachEntry(
        folder,
        [&](const Entry& entry) {
            const QByteArray name(entry.name);
            if ((!skipping.isEmpty() && name == skipping) || ignoredNativeNames().contains(name))
                return true;
            if (!entry.infoRead || entry.isLink())
                return true;
            latest = later(latest, FolderWalk::modificationMs(entry.info));
            latest = later(latest, FolderWalk::accessMs(entry.info));
            if (isRecent(latest, cutoff)) {
                recent = true;
                return false;
            }
            if (entry.isFolder() && depth > 0)
                subfolders.push_back(name);
            return true;
        },
        stop);
    if (recent)
        return latest;
    for (const QByteArray& name : subfolders) {
        if (stop.stop_requested())
            break;
        const FolderWalk::Descriptor inner = FolderWalk::openFolderAt(folder, name.constData());
        if (!inner.isOpen())
            continue;
        // The skipped name applies to the top level only, so the inner call passes none.
        latest = later(latest, latestActivityIn(inner.get(), depth - 1, cutoff, {}, stop));
        if (isRecent(latest, cutoff))
            return latest;
    }
    return latest;
}

// Zero stands for a link, an entry whose info was not read and a folder that does not open; the
// scans leave such entries out.
qint64 entrySize(int folder, const Entry& entry, std::stop_token stop)
{
    if (!entry.infoRead || entry.isLink())
        return 0;
    if (!entry.isFolder())
        return FolderWalk::allocatedSize(entry.info);
    const FolderWalk::Descriptor inner = FolderWalk::openFolderAt(folder, entry.name);
    return inner.isOpen() ? FolderWalk::treeAllocatedSize(inner.get(), stop) : 0;
}

QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that starts with its only dot has no extension: .iso gives none, while App.ISO gives
    // iso and a.tar.gz gives gz.
    return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
}

void scanFolderEntry(int folder, const QString& folderPath, const Entry& entry, const CleanupCategory& category,
                     QList<CleanupItem>& items, std::stop_token stop)
{
    const QString name = QFile::decodeName(entry.name);
    if (category.excluded.contains(name))
        return;
    if (!category.fileExtensions.isEmpty() && !category.fileExtensions.contains(extensionOf(name)))
        return;
    // Measured after the name filters, as the size of a folder means walking its whole tree. A
    // size above zero also proves that the entry's info was read, so the access date used below is
    // real.
    const qint64 size = entrySize(folder, entry, stop);
    if (size <= 0)
        return;
    // The entry's own access date; nothing inside a folder entry is dated.
    items.append({QUrl::fromLocalFile(folderPath + QLatin1Char('/') + name), size,
                  toDate(FolderWalk::accessMs(entry.info))});
}

// A category folder or project root: nothing when it does not exist, listed as
// unreadable when it exists but does not open. It may itself be a link the user
// set up; nothing below it is followed.
FolderWalk::Descriptor openScanPlace(const QUrl& url, CleanupFinding& finding)
{
    struct stat info {};
    if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &info) != 0)
        return {};
    FolderWalk::Descriptor folder = FolderWalk::openFolder(url.toLocalFile(), true);
    if (!folder.isOpen())
        finding.unreadable.append(url);
    return folder;
}

void scanFolders(const CleanupCategory& category, CleanupFinding& finding, std::stop_token stop)
{
    for (const QUrl& url : category.folders) {
        const QString path = url.toLocalFile();
        const FolderWalk::Descriptor folder = openScanPlace(url, finding);
        if (!folder.isOpen())
            continue;
        const int error = FolderWalk::forEachEntry(
            folder.get(),
            [&](const Entry& entry) {
                scanFolderEntry(folder.get(), path, entry, category, finding.items, stop);
                return true;
            },
            stop);
        // A listing that breaks off still leaves its earlier items in the finding, so one folder
        // can have items and be listed as unreadable.
        if (error != 0)
            finding.unreadable.append(url);
    }
}

// Patterns and items are references into the caller's data, so a walk must not outlive the scan
// that made it. The roots have to be filled in before the first walk, or a nested root would be
// walked twice.
struct ProjectWalk {
    const QList<CleanupCategory::ProjectFolder>& patterns;
    qint64 cutoff;
    std::vector<std::pair<dev_t, ino_t>> roots;
    QList<CleanupItem>& items;
    std::stop_token stop;

    void inspectProjectEntry(int folder, const QString& folderPath, const Entry& entry,
                             const CleanupCategory::ProjectFolder& pattern)
    {
        if (!entry.isFolder())
            return;
        const QByteArray marker = QFile::encodeName(pattern.marker);
        struct stat markerInfo {};
        // Without its marker the folder is not an item. The flag of 0 follows links, so a marker
        // that is a link counts when its target exists.
        if (::fstatat(folder, marker.constData(), &markerInfo, 0) != 0)
            return;
        // Three places can show use: the folder itself, its marker and the project around it,
        // where the folder's own name is skipped. With 30 days, a package.json read 29 days ago
        // keeps node_modules off the list.
        Moment last = activityOf(entry.info);
        last = later(last, activityAt(folder, marker.constData()));
        last = later(last, latestActivityIn(folder, 2, cutoff, QByteArray(entry.name), stop));
        if (!last || *last >= cutoff)
            return;
        const FolderWalk::Descriptor inner = FolderWalk::openFolderAt(folder, entry.name);
        const qint64 size = inner.isOpen() ? FolderWalk::treeAllocatedSize(inner.get(), stop) : 0;
        if (size > 0)
            items.append({QUrl::fromLocalFile(folderPath + QLatin1Char('/') + QFile::decodeName(entry.name)), size,
                          toDate(*last)});
    }

    void walk(int folder, const QString& folderPath)
    {
        FolderWalk::forEachEntry(
            folder,
            [&](const Entry& entry) {
                const QString name = QFile::decodeName(entry.name);
                if (name == QStringLiteral(".git"))
                    return true;
                const auto pattern = std::find_if(patterns.begin(), patterns.end(),
                                                  [&](const auto& candidate) { return candidate.name == name; });
                if (pattern != patterns.end()) {
                    // A matched folder is never searched, whether it becomes an item or not.
                    inspectProjectEntry(folder, folderPath, entry, *pattern);
                    return true;
                }
                if (!entry.isFolder() || isAnotherRoot(entry.info))
                    return true;
                const FolderWalk::Descriptor inner = FolderWalk::openFolderAt(folder, entry.name);
                if (inner.isOpen())
                    walk(inner.get(), folderPath + QLatin1Char('/') + name);
                return true;
            },
            stop);
    }

    // A root reached from another root is walked as a root of its own, not twice.
    bool isAnotherRoot(const struct stat& info) const
    {
        // Inode numbers repeat across file systems, so the device is compared as well. This also
        // recognises a root under another spelling of its path.
        return std::find(roots.begin(), roots.end(), std::pair(info.st_dev, info.st_ino)) != roots.end();
    }
};

void scanProjects(const CleanupCategory::StaleProjects& source, const QDateTime& now, CleanupFinding& finding,
                  std::stop_token stop)
{
    ProjectWalk walk{source.patterns, staleCutoff(now, source.maxAgeDays).toMSecsSinceEpoch(), {}, finding.items, stop};
    for (const QUrl& root : source.roots) {
        struct stat info {};
        // stat follows a link, so a linked root is known by the folder it leads to, the form in
        // which another walk would meet it.
        if (::stat(QFile::encodeName(root.toLocalFile()).constData(), &info) == 0)
            walk.roots.emplace_back(info.st_dev, info.st_ino);
    }
    for (const QUrl& root : source.roots)
        if (const FolderWalk::Descriptor folder = openScanPlace(root, finding); folder.isOpen())
            walk.walk(folder.get(), root.toLocalFile());
}

} // namespace

const QSet<QString>& projectActivityIgnoredNames()
{
    static const QSet<QString> names{
        QStringLiteral("node_modules"), QStringLiteral(".build"), QStringLiteral("DerivedData"),
        QStringLiteral("Pods"),         QStringLiteral("target"), QStringLiteral("dist"),
        QStringLiteral(".next"),        QStringLiteral(".git"),   QStringLiteral("vendor"),
        QStringLiteral("venv"),         QStringLiteral(".venv"),
    };
    return names;
}

const QStringList& gitActivityMarkers()
{
    // Git updates these files when staging, switching branches or committing, so they show use
    // that leaves the working files alone.
    static const QStringList markers{QStringLiteral(".git/index"), QStringLiteral(".git/HEAD"),
                                     QStringLiteral(".git/logs/HEAD")};
    return markers;
}

QDateTime staleCutoff(const QDateTime& now, int maxAgeDays)
{
    const QDateTime cutoff = now.toLocalTime().addDays(-maxAgeDays);
    return cutoff.isValid() ? cutoff : now;
}

CleanupFinding scan(const CleanupCategory& category, const QDateTime& now, std::stop_token stop)
{
    CleanupFinding finding{category, {}, {}};
    if (const auto* projects = std::get_if<CleanupCategory::StaleProjects>(&category.source))
        scanProjects(*projects, now, finding, stop);
    else
        scanFolders(category, finding, stop);
    sortBySizeDescending(finding.items);
    return finding;
}

std::optional<QDateTime> latestActivity(const QString& folder, int depth, const QDateTime& cutoff,
                                        const QString& skipping, std::stop_token stop)
{
    const FolderWalk::Descriptor open = FolderWalk::openFolder(folder, true);
    if (!open.isOpen())
        return std::nullopt;
    const Moment latest =
        latestActivityIn(open.get(), depth, cutoff.toMSecsSinceEpoch(), QFile::encodeName(skipping), stop);
    return latest ? std::optional(toDate(*latest)) : std::nullopt;
}

qint64 itemSize(const QString& path, std::stop_token stop)
{
    Entry entry;
    const QByteArray native = QFile::encodeName(path);
    // The entry borrows this byte array, so it must live until the size is known. A failed lookup
    // leaves infoRead false and gives 0.
    entry.name = native.constData();
    entry.infoRead = ::fstatat(AT_FDCWD, entry.name, &entry.info, AT_SYMLINK_NOFOLLOW) == 0;
    return entrySize(AT_FDCWD, entry, stop);
}

void sortBySizeDescending(QList<CleanupItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanupItem& a, const CleanupItem& b) { return a.size > b.size; });
}

} // namespace CleanupEngine
