/*
 * Builds the fixed list of clean-up rows for one home folder. Rows are appended in order: folder
 * rows through one shared builder, with name filters set right after the append, and the project
 * row field by field. Nothing is measured or deleted here. The engine later scans the folders or
 * roots a row names, and removal accepts only items below those same places, so a path added here
 * widens both.
 */
#include "tools/disk/CleanupRecords.h"

#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QUrl at(const QString& path) { return QUrl::fromLocalFile(QDir::cleanPath(path)); }

QString userName()
{
    // The entry belongs to the C library and a later call may overwrite it, so the name is copied
    // out at once.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QFile::decodeName(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// The mail app keeps opened attachments in a folder of the shared temporary
// folder; anyone could have made that name first, so only a real folder of our
// own counts.
QList<QUrl> mailAttachmentFolders()
{
    const QString tmp = qEnvironmentVariable("TMPDIR");
    // An unset or relative TMPDIR falls back to /tmp, so user ann without TMPDIR gets
    // /tmp/mozilla_ann0.
    const QString base = QDir::isAbsolutePath(tmp) ? tmp : QStringLiteral("/tmp");
    const QString folder = QDir::cleanPath(base + QStringLiteral("/mozilla_") + userName() + QLatin1Char('0'));
    struct stat info {};
    // lstat does not follow a final link, so a link under this name fails the folder test. A
    // failed check gives an empty list, and the row then stays in the catalogue with nothing to
    // scan.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid())
        return {};
    return {at(folder)};
}

bool isAtOrInside(const QString& path, const QString& folder)
{
    // The added slash keeps siblings apart: /home/ann/code2 starts with /home/ann/code but is not
    // inside it.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Project roots in order, without the home folder itself and without a root that
// is, links resolved, an earlier root or inside one: its projects are found there.
QList<QUrl> projectRoots(const QString& home)
{
    const QStringList candidates{
        home + QStringLiteral("/Developer"),
        home + QStringLiteral("/Projects"),
        home + QStringLiteral("/projects"),
        home + QStringLiteral("/Code"),
        home + QStringLiteral("/code"),
        UserFolders::userDirectory(home, QStringLiteral("DOCUMENTS"), QStringLiteral("Documents")),
        UserFolders::userDirectory(home, QStringLiteral("DESKTOP"), QStringLiteral("Desktop")),
    };
    auto resolved = [](const QString& path) {
        // A path that does not exist has no canonical form; its cleaned text stands in, so missing
        // folders can still be compared.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    };
    const QString resolvedHome = resolved(home);
    QStringList taken;
    QList<QUrl> roots;
    for (const QString& candidate : candidates) {
        const QString real = resolved(candidate);
        // Should the documents or desktop folder be set to the home folder itself, the whole home
        // would become a project root.
        if (real == resolvedHome || QDir::cleanPath(candidate) == QDir::cleanPath(home))
            continue;
        // Only earlier roots are compared, so the candidate order decides which one stays: with
        // ~/code linked to ~/Projects, the link is dropped. A later root that contains an earlier
        // one is kept.
        if (std::any_of(taken.begin(), taken.end(), [&](const QString& earlier) { return isAtOrInside(real, earlier); }))
            continue;
        taken.append(real);
        // The URL keeps the path as listed, not its resolved form. Found items start with the same
        // text, which removal relies on to match an item to its root.
        roots.append(at(candidate));
    }
    return roots;
}

QSet<QString> names(std::initializer_list<const char*> list)
{
    QSet<QString> set;
    for (const char* name : list)
        set.insert(QString::fromLatin1(name));
    return set;
}

CleanupCategory folderRow(const char* id, const QString& title, const QString& detail, const char* symbol,
                          QList<QUrl> folders, CleanupCategory::Removal removal, bool selectedByDefault)
{
    CleanupCategory row;
    row.id = QString::fromLatin1(id);
    row.title = title;
    row.detail = detail;
    row.symbol = QString::fromLatin1(symbol);
    row.folders = std::move(folders);
    row.source = CleanupCategory::Folders{};
    row.removal = removal;
    row.selectedByDefault = selectedByDefault;
    return row;
}

} // namespace

QList<CleanupCategory> CleanupCategory::catalog(const QString& home)
{
    const QString cache = UserFolders::cacheHome(home);
    const QString data = UserFolders::dataHome(home);
    const QString inHome = home + QLatin1Char('/');
    const QString inCache = cache + QLatin1Char('/');
    QList<CleanupCategory> rows;

    rows.append(folderRow("app-caches", QStringLiteral("User App Caches"),
                          QStringLiteral("Temporary data apps download or compute again when needed."), "internaldrive",
                          {at(cache)}, Removal::permanent, false));
    // The caches the rows below own are counted and removed there only.
    rows.last().excluded = names({"ccache", "go-build", "debuginfod_client", "Homebrew", "pip", "yarn"});

    rows.append(folderRow(
        "xcode-build", QStringLiteral("Build Caches"),
        QStringLiteral("Compiler (ccache) and Go build caches. They are rebuilt on the next build."), "hammer",
        {at(inCache + QStringLiteral("ccache")), at(inHome + QStringLiteral(".ccache")),
         at(inCache + QStringLiteral("go-build"))},
        Removal::permanent, true));
    // ccache may keep its settings file in the cache folder; it is no cache and would not come
    // back after a permanent removal.
    rows.last().excluded = names({"ccache.conf"});

    rows.append(folderRow("xcode-archives", QStringLiteral("Downloaded Debug Symbols"),
                          QStringLiteral("Debug symbols that debuggers downloaded."), "archivebox",
                          {at(inCache + QStringLiteral("debuginfod_client"))}, Removal::trash, false));

    // The entries below each folder are deleted for good, so the paths point at the cache part
    // alone, such as .npm/_cacache instead of all of .npm.
    rows.append(folderRow("developer-caches", QStringLiteral("Developer Package Caches"),
                          QStringLiteral("Homebrew, npm, Bun, pnpm, Yarn, pip, Gradle and Cargo caches."), "shippingbox",
                          {
                              at(inCache + QStringLiteral("Homebrew")),
                              at(inCache + QStringLiteral("pip")),
                              at(inHome + QStringLiteral(".npm/_cacache")),
                              at(inHome + QStringLiteral(".bun/install/cache")),
                              at(data + QStringLiteral("/pnpm/store")),
                              at(inHome + QStringLiteral(".cargo/registry/cache")),
                              at(inHome + QStringLiteral(".gradle/caches")),
                              at(inCache + QStringLiteral("yarn")),
                          },
                          Removal::permanent, true));

    CleanupCategory projects;
    projects.id = QStringLiteral("project-dependencies");
    projects.title = QStringLiteral("Unused Project Build & Dependency Folders");
    projects.detail = QStringLiteral("node_modules, target, .build, .venv & .gradle untouched for 30+ days.");
    projects.symbol = QStringLiteral("folder.badge.gearshape");
    // The marker must sit beside the folder: target counts next to Cargo.toml, not on its own. The
    // row's own folder list stays empty, as the roots take its place.
    projects.source = StaleProjects{
        projectRoots(home),
        {
            {QStringLiteral("node_modules"), QStringLiteral("package.json")},
            {QStringLiteral("target"), QStringLiteral("Cargo.toml")},
            {QStringLiteral(".build"), QStringLiteral("Package.swift")},
            {QStringLiteral(".venv"), QStringLiteral("pyproject.toml")},
            {QStringLiteral(".gradle"), QStringLiteral("build.gradle")},
        },
        30};
    projects.removal = Removal::trash;
    rows.append(projects);

    rows.append(folderRow(
        "mail-downloads", QStringLiteral("Mail Attachments Opened"),
        QStringLiteral("Copies of attachments opened in your mail app. Originals stay in messages."), "envelope.open",
        mailAttachmentFolders(), Removal::trash, true));

    rows.append(folderRow(
        "downloads-installers", QStringLiteral("Installers in Downloads"),
        QStringLiteral("Disk images and installer packages (.iso, .deb, .rpm \u2026) in Downloads."), "arrow.down.circle",
        {at(UserFolders::userDirectory(home, QStringLiteral("DOWNLOAD"), QStringLiteral("Downloads")))}, Removal::trash,
        false));
    // Written in lower case and without the dot, because the scan compares them with an extension
    // it has put into lower case.
    rows.last().fileExtensions = names({"deb", "rpm", "flatpak", "flatpakref", "snap", "run", "iso"});

    return rows;
}
