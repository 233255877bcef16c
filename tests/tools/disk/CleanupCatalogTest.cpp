// The catalogue's rows on Linux and the XDG places it trusts.
#include "tools/disk/CleanupHome.h"

#include "platform/UserFolders.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CleanupCatalogTestFile {

namespace {

QStringList paths(const QList<QUrl>& urls)
{
    QStringList list;
    for (const QUrl& url : urls)
        list.append(url.toLocalFile());
    return list;
}

QStringList roots(const CleanupHome& home)
{
    return paths(std::get<CleanupCategory::StaleProjects>(home.category("project-dependencies").source).roots);
}

TEST(CleanupCatalog, HasSevenRowsInOrderWithTheirRules)
{
    CleanupHome home;
    const QList<CleanupCategory> rows = CleanupCategory::catalog(home.path());
    QStringList ids;
    for (const CleanupCategory& row : rows)
        ids.append(row.id);
    EXPECT_EQ(ids, QStringList({"app-caches", "xcode-build", "xcode-archives", "developer-caches",
                                "project-dependencies", "mail-downloads", "downloads-installers"}));
    ASSERT_EQ(rows.size(), 7);

    const QString h = home.path();
    const QString x = home.cache();
    EXPECT_EQ(paths(rows[0].folders), QStringList({x}));
    EXPECT_EQ(paths(rows[1].folders), QStringList({x + "/ccache", h + "/.ccache", x + "/go-build"}));
    EXPECT_EQ(paths(rows[3].folders),
              QStringList({x + "/Homebrew", x + "/pip", h + "/.npm/_cacache", h + "/.bun/install/cache",
                           home.data() + "/pnpm/store", h + "/.cargo/registry/cache", h + "/.gradle/caches",
                           x + "/yarn"}));
    EXPECT_EQ(paths(rows[6].folders), QStringList({h + "/Downloads"}));
    // Every folder row-1 leaves out is scanned by a later row.
    for (const QString& name : rows[0].excluded) {
        const QString owned = x + "/" + name;
        EXPECT_TRUE(paths(rows[1].folders).contains(owned) || paths(rows[2].folders).contains(owned)
                    || paths(rows[3].folders).contains(owned))
            << name;
    }

    QStringList selected;
    for (const CleanupCategory& row : rows)
        if (row.selectedByDefault)
            selected.append(row.id);
    EXPECT_EQ(selected, QStringList({"xcode-build", "developer-caches", "mail-downloads"}));
    const auto& stale = std::get<CleanupCategory::StaleProjects>(rows[4].source);
    EXPECT_EQ(stale.maxAgeDays, 30);
    EXPECT_EQ(stale.patterns.size(), 5);
    EXPECT_EQ(paths(stale.roots), QStringList({h + "/Developer", h + "/Projects", h + "/projects", h + "/Code",
                                               h + "/code", h + "/Documents", h + "/Desktop"}));
}

// XDG_CACHE_HOME decides row 1's folder only when it is a safe place of the user.
TEST(CleanupCatalog, TrustsOnlyUsableCacheLocations)
{
    CleanupHome home;
    ASSERT_TRUE(home.sh("mkdir -p elsewhere/cache && ln -s /usr usr-link && ln -s .. up-link"));
    const QString fallback = home.path() + "/.cache";
    const QList<std::pair<QString, QString>> cases{
        {home.path(), fallback},                        // the home folder itself
        {home.path() + "/", fallback},                  // the same, spelled otherwise
        {"/", fallback},
        {"/usr", fallback},                             // a system folder
        {"/var/cache", fallback},                       // inside one
        {QFileInfo(home.path()).path(), fallback},      // above home
        {home.path() + "/up-link", fallback},           // above home once the link is resolved
        {home.path() + "/usr-link", fallback},          // a system folder once resolved
        {"relative/cache", fallback},
        {home.path() + "/elsewhere/cache", home.path() + "/elsewhere/cache"},
    };
    for (const auto& [value, expected] : cases) {
        home.setVariable("XDG_CACHE_HOME", QFile::encodeName(value));
        EXPECT_EQ(paths(home.category("app-caches").folders), QStringList({expected})) << value;
    }
}

TEST(CleanupCatalog, ProjectRootsSkipHomeAndRootsInsideEarlierOnes)
{
    CleanupHome home;
    const QString h = home.path();
    // Documents as the home folder: the default Documents folder stands in.
    home.setVariable("XDG_DOCUMENTS_DIR", QFile::encodeName(h));
    EXPECT_FALSE(roots(home).contains(h));
    EXPECT_TRUE(roots(home).contains(h + "/Documents"));

    // "code" links to "Code", Desktop lies inside Projects, Documents is named in user-dirs.dirs.
    ASSERT_TRUE(home.sh("mkdir -p Code Projects/desk Work/docs && ln -s Code code\n"
                        "printf 'XDG_DOCUMENTS_DIR=\"$HOME/Work/docs\"\\n' > config/user-dirs.dirs"));
    home.setVariable("XDG_DOCUMENTS_DIR", std::nullopt);
    home.setVariable("XDG_DESKTOP_DIR", QFile::encodeName(h + "/Projects/desk"));
    EXPECT_EQ(roots(home), QStringList({h + "/Developer", h + "/Projects", h + "/projects", h + "/Code",
                                        h + "/Work/docs"}));
}

// The mail app's folder in the shared temporary folder counts only as a real folder of ours.
TEST(CleanupCatalog, MailFolderMustBeOwnRealFolder)
{
    CleanupHome home;
    const QString user = home.sh("id -un")->trimmed();
    const QString folder = home.path() + "/tmp/mozilla_" + user + "0";
    EXPECT_TRUE(home.category("mail-downloads").folders.isEmpty()); // missing

    ASSERT_TRUE(home.sh("mkdir -p other && ln -s ../other tmp/mozilla_" + user + "0"));
    EXPECT_TRUE(home.category("mail-downloads").folders.isEmpty()); // a link

    ASSERT_TRUE(home.sh("rm tmp/mozilla_" + user + "0 && mkdir tmp/mozilla_" + user + "0"));
    EXPECT_EQ(paths(home.category("mail-downloads").folders), QStringList({folder}));

    if (::geteuid() == 0) {
        ASSERT_TRUE(home.sh("chown 65534 tmp/mozilla_" + user + "0"));
        EXPECT_TRUE(home.category("mail-downloads").folders.isEmpty()); // another user's
    }
}

} // namespace

} // namespace CleanupCatalogTestFile
