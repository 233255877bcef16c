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
    const QString base = QDir::isAbsolutePath(tmp) ? tmp : QStringLiteral("/tmp");
    const QString folder = QDir::cleanPath(base + QStringLiteral("/mozilla_") + userName() + QLatin1Char('0'));
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid())
        return {};
    return {at(folder)};
}

bool isAtOrInside(const QString& path, const QString& folder)
{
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
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    };
    const QString resolvedHome = resolved(home);
    QStringList taken;
    QList<QUrl> roots;
    for (const QString& candidate : candidates) {
        const QString real = resolved(candidate);
        if (real == resolvedHome || QDir::cleanPath(candidate) == QDir::cleanPath(home))
            continue;
        if (std::any_of(taken.begin(), taken.end(), [&](const QString& earlier) { return isAtOrInside(real, earlier); }))
            continue;
        taken.append(real);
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

} // namespace

QList<CleanupCategory> CleanupCategory::catalog(const QString& home)
{
    const QString cache = UserFolders::cacheHome(home);
    const QString data = UserFolders::dataHome(home);
    const QString inHome = home + QLatin1Char('/');
    const QString inCache = cache + QLatin1Char('/');
    QList<CleanupCategory> rows;

    CleanupCategory appCaches;
    appCaches.id = QStringLiteral("app-caches");
    appCaches.title = QStringLiteral("User App Caches");
    appCaches.detail = QStringLiteral("Temporary data apps download or compute again when needed.");
    appCaches.symbol = QStringLiteral("internaldrive");
    appCaches.folders = {at(cache)};
    // The caches the rows below own are counted and removed there only.
    appCaches.excluded = names({"ccache", "go-build", "debuginfod_client", "Homebrew", "pip", "yarn"});
    appCaches.source = Folders{};
    appCaches.removal = Removal::permanent;
    rows.append(appCaches);

    CleanupCategory build;
    build.id = QStringLiteral("xcode-build");
    build.title = QStringLiteral("Build Caches");
    build.detail = QStringLiteral("Compiler (ccache) and Go build caches. They are rebuilt on the next build.");
    build.symbol = QStringLiteral("hammer");
    build.folders = {at(inCache + QStringLiteral("ccache")), at(inHome + QStringLiteral(".ccache")),
                     at(inCache + QStringLiteral("go-build"))};
    build.excluded = names({"ccache.conf"});
    build.source = Folders{};
    build.removal = Removal::permanent;
    build.selectedByDefault = true;
    rows.append(build);

    CleanupCategory symbols;
    symbols.id = QStringLiteral("xcode-archives");
    symbols.title = QStringLiteral("Downloaded Debug Symbols");
    symbols.detail = QStringLiteral("Debug symbols that debuggers downloaded.");
    symbols.symbol = QStringLiteral("archivebox");
    symbols.folders = {at(inCache + QStringLiteral("debuginfod_client"))};
    symbols.source = Folders{};
    symbols.removal = Removal::trash;
    rows.append(symbols);

    CleanupCategory packages;
    packages.id = QStringLiteral("developer-caches");
    packages.title = QStringLiteral("Developer Package Caches");
    packages.detail = QStringLiteral("Homebrew, npm, Bun, pnpm, Yarn, pip, Gradle and Cargo caches.");
    packages.symbol = QStringLiteral("shippingbox");
    packages.folders = {
        at(inCache + QStringLiteral("Homebrew")),        at(inCache + QStringLiteral("pip")),
        at(inHome + QStringLiteral(".npm/_cacache")),    at(inHome + QStringLiteral(".bun/install/cache")),
        at(data + QStringLiteral("/pnpm/store")),        at(inHome + QStringLiteral(".cargo/registry/cache")),
        at(inHome + QStringLiteral(".gradle/caches")),   at(inCache + QStringLiteral("yarn")),
    };
    packages.source = Folders{};
    packages.removal = Removal::permanent;
    packages.selectedByDefault = true;
    rows.append(packages);

    CleanupCategory projects;
    projects.id = QStringLiteral("project-dependencies");
    projects.title = QStringLiteral("Unused Project Build & Dependency Folders");
    projects.detail = QStringLiteral("node_modules, target, .build, .venv & .gradle untouched for 30+ days.");
    projects.symbol = QStringLiteral("folder.badge.gearshape");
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

    CleanupCategory mail;
    mail.id = QStringLiteral("mail-downloads");
    mail.title = QStringLiteral("Mail Attachments Opened");
    mail.detail = QStringLiteral("Copies of attachments opened in your mail app. Originals stay in messages.");
    mail.symbol = QStringLiteral("envelope.open");
    mail.folders = mailAttachmentFolders();
    mail.source = Folders{};
    mail.removal = Removal::trash;
    mail.selectedByDefault = true;
    rows.append(mail);

    CleanupCategory installers;
    installers.id = QStringLiteral("downloads-installers");
    installers.title = QStringLiteral("Installers in Downloads");
    installers.detail = QStringLiteral("Disk images and installer packages (.iso, .deb, .rpm \u2026) in Downloads.");
    installers.symbol = QStringLiteral("arrow.down.circle");
    installers.folders = {at(UserFolders::userDirectory(home, QStringLiteral("DOWNLOAD"), QStringLiteral("Downloads")))};
    installers.fileExtensions = names({"deb", "rpm", "flatpak", "flatpakref", "snap", "run", "iso"});
    installers.source = Folders{};
    installers.removal = Removal::trash;
    rows.append(installers);

    return rows;
}
