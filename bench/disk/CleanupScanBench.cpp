// cleanupScan: the clean-up scan of every category over a generated home
// (projects with large node_modules, a big cache), against du -s over the same
// category folders plus find over the project roots pruned at node_modules.
#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "tools/disk/CleanupEngine.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a throwaway home in a temporary folder, points HOME and the XDG variables at it, and
// takes the clean-up catalog from that home. The catalog feeds both sides: CleanupEngine::scan
// runs over its categories, while du and find get the folders and stale-project roots read out of
// it. The scan's timed rounds also leave behind the item count, the byte total and the stale
// folders found, so they must run before the second du, which takes those folders as arguments.
bool makeFile(const QString& path, qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // posix_fallocate rejects a length of zero, so empty files skip it. For the others it reserves
    // real disk blocks without writing data, which gives du something to count. It returns an
    // error number, with 0 for success.
    const bool ok = bytes == 0 || ::posix_fallocate(fd, 0, bytes) == 0;
    ::close(fd);
    return ok;
}

bool setOld(const QString& path)
{
    // Sixty days of 86,400 seconds, so 5,184,000 seconds before now. The same value is used for
    // the access and the modification time.
    const timespec old{::time(nullptr) - 60 * 86400, 0};
    const timespec times[2] = {old, old};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Projects with a package.json and a node_modules of `files` files (one of them
// holds data, so each is an item), all unused for 60 days, and a cache of `cacheBytes`.
bool generate(const QString& home, qint64 projects, qint64 files, qint64 cacheBytes)
{
    QDir dir(home);
    for (qint64 p = 0; p < projects; ++p) {
        const QString project = QStringLiteral("%1/Projects/p%2").arg(home).arg(p, 4, 10, QLatin1Char('0'));
        const QString modules = project + QStringLiteral("/node_modules");
        for (qint64 f = 0; f < files; ++f) {
            // A hundred files share a folder: f = 250 goes to pkg2, which was made once, at f =
            // 200. The first mkpath also creates the project folder that package.json needs below,
            // so files must be at least 1.
            const QString folder = QStringLiteral("%1/pkg%2").arg(modules).arg(f / 100);
            if (f % 100 == 0 && !dir.mkpath(folder))
                return false;
            if (!makeFile(QStringLiteral("%1/f%2.js").arg(folder).arg(f), f == 0 ? 4096 : 0))
                return false;
        }
        // The dating has to come last. Creating an entry in node_modules updates that folder's
        // modification time, so an earlier setOld(modules) would be undone by the loop above.
        if (!makeFile(project + QStringLiteral("/package.json"), 0) || !setOld(project + QStringLiteral("/package.json"))
            || !setOld(modules))
            return false;
    }
    const QString cache = home + QStringLiteral("/cache/app");
    if (!dir.mkpath(cache))
        return false;
    constexpr qint64 chunk = 256LL << 20;
    // The last blob takes what is left: 600 MB becomes blobs of 256, 256 and 88 MB, and the
    // default 2048 MB becomes eight full ones. A cache size of 0 creates the folder but no blob.
    for (qint64 i = 0; i * chunk < cacheBytes; ++i)
        if (!makeFile(QStringLiteral("%1/blob%2").arg(cache).arg(i), std::min(chunk, cacheBytes - i * chunk)))
            return false;
    return true;
}

int cleanupScan(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const qint64 projects = peertiming::numberAfter(arguments, QStringLiteral("--projects"), 200);
    const qint64 files = peertiming::numberAfter(arguments, QStringLiteral("--files"), 5000);
    const qint64 cacheMB = peertiming::numberAfter(arguments, QStringLiteral("--cache-mb"), 2048);
    const int runs = peertiming::runsFrom(arguments, 5);
    if (projects < 1 || files < 1 || cacheMB < 0) {
        err << "usage: brimora-bench cleanupScan [--projects N] [--files N] [--cache-mb N] [--runs N]\n";
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        err << "cleanupScan: no temporary folder\n";
        return 1;
    }
    const QString home = dir.path();
    err << "generating " << projects << " projects of " << files << " files and a " << cacheMB << " MB cache…\n";
    err.flush();
    // The shift turns megabytes into bytes, so 2048 becomes 2,147,483,648.
    if (!generate(home, projects, files, cacheMB << 20)) {
        err << "cleanupScan: could not generate the home (disk full?)\n";
        return 1;
    }
    // Set before the catalog is built and scanned, so that locations resolved through these
    // variables fall inside the generated home. The values stay in place for the rest of the
    // process, and child processes inherit them.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    const QList<CleanupCategory> catalog = CleanupCategory::catalog(home);

    QStringList folders;
    QStringList roots;
    for (const CleanupCategory& category : catalog) {
        for (const QUrl& url : category.folders)
            folders.append(url.toLocalFile());
        if (const auto* stale = std::get_if<CleanupCategory::StaleProjects>(&category.source))
            for (const QUrl& url : stale->roots)
                roots.append(url.toLocalFile());
    }
    // The catalog can name folders that the generated home lacks, and du and find exit with an
    // error on a missing path. Only paths that exist are handed to the peers.
    const auto existing = [](QStringList list) {
        list.removeIf([](const QString& path) { return !QFileInfo::exists(path); });
        return list;
    };
    folders = existing(folders);
    roots = existing(roots);

    qint64 items = 0;
    qint64 bytes = 0;
    QStringList projectItems;
    const std::vector<double> ours = peertiming::timed(runs, [&] {
        // Reset in each run, so the printed totals and the list of stale folders describe the last
        // run and not the sum of all runs.
        items = bytes = 0;
        projectItems.clear();
        const QDateTime now = QDateTime::currentDateTime();
        for (const CleanupCategory& category : catalog)
            for (const CleanupItem& item : CleanupEngine::scan(category, now).items) {
                ++items;
                bytes += item.size;
                if (std::holds_alternative<CleanupCategory::StaleProjects>(category.source))
                    projectItems.append(item.url.toLocalFile());
            }
        return true;
    });
    const std::vector<double> peer = peertiming::timed(runs, [&] {
        // Without a path du would measure the current folder, so an empty list skips the command.
        // The same goes for find and its roots below.
        if (!folders.isEmpty() && !peertiming::runPeer(QStringLiteral("du"), QStringList{QStringLiteral("-s")} + folders))
            return false;
        return roots.isEmpty()
            || peertiming::runPeer(QStringLiteral("find"), roots + QStringList{QStringLiteral("-name"),
                                                                                QStringLiteral("node_modules"),
                                                                                QStringLiteral("-prune")})
                   .has_value();
    });
    // The peer above never measures the stale folders it finds; this one also sizes them.
    const std::vector<double> sizingPeer = peertiming::timed(runs, [&] {
        return (folders.isEmpty() && projectItems.isEmpty())
            || peertiming::runPeer(QStringLiteral("du"), QStringList{QStringLiteral("-s")} + folders + projectItems)
                   .has_value();
    });
    if (ours.empty() || peer.empty() || sizingPeer.empty()) {
        err << "cleanupScan: a run failed (du or find missing?)\n";
        return 1;
    }
    const double oursMs = peertiming::median(ours);
    const double peerMs = peertiming::median(peer);
    out << "home: " << projects << " projects × " << files << " files, " << cacheMB << " MB cache\n";
    // Integer division, so the size is cut down to whole MB: 1,572,864 bytes print as 1.
    out << "found: " << items << " items, " << bytes / (1 << 20) << " MB\n";
    out << "brimora scan: " << oursMs << " ms (median of " << runs << ")\n";
    out << "du -s + find -prune: " << peerMs << " ms\n";
    out << "ratio ours/peer: " << (peerMs > 0 ? oursMs / peerMs : 0) << "\n";
    const double sizingMs = peertiming::median(sizingPeer);
    out << "du -s also over the " << projectItems.size() << " stale folders found: " << sizingMs << " ms, ratio "
        << (sizingMs > 0 ? oursMs / sizingMs : 0) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(cleanupScan, "clean-up scan of a generated home vs du -s + find -prune [--projects N --files N --cache-mb N --runs N]",
              cleanupScan);
