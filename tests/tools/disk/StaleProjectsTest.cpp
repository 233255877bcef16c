// Stale project folders: which dates keep a project active, with `now` fixed
// and a time zone whose clocks change inside the 30 days.
#include "tools/disk/CleanupEngine.h"
#include "tools/disk/CleanupHome.h"

#include <gtest/gtest.h>

#include <ctime>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StaleProjectsTestFile {

namespace {

struct ProjectCase {
    const char* name;
    const char* setup;   // run in the project folder before every date is made old
    QString touch;       // run in the project folder afterwards
    bool stale;
};

TEST(StaleProjects, OnlyProjectActivityKeepsDependenciesAlive)
{
    CleanupHome home;
    home.setVariable("TZ", "Europe/Berlin");
    ::tzset();
    const QDateTime now(QDate(2025, 4, 15), QTime(12, 0));
    const auto at = [](const QDateTime& date) { return "@" + QString::number(date.toSecsSinceEpoch()); };
    const QString old = at(now.addDays(-40));
    const QString yesterday = at(now.addDays(-1));
    const QDateTime older = now.addDays(-31).addSecs(-7200);
    // 30 × 24 hours back lands an hour before 30 calendar days back: summer time began meanwhile.
    const QDateTime fullDays = now.addSecs(-30 * 86400);
    ASSERT_EQ(CleanupEngine::staleCutoff(now, 30).toSecsSinceEpoch() - fullDays.toSecsSinceEpoch(), 3600);

    const QList<ProjectCase> cases{
        {"modified-29-days", "", "touch -m -d " + at(now.addDays(-29)) + " src/main.js", false},
        {"exactly-30-days", "", "touch -d " + at(now.addDays(-30)) + " src/main.js", false},
        {"all-older", "", "touch -d " + at(older) + " src/a/b", true},
        {"30-times-24-hours", "", "touch -d " + at(fullDays) + " src/main.js", true},
        {"git-index", "", "touch -d " + yesterday + " .git/index", false},
        {"git-head", "", "touch -d " + yesterday + " .git/HEAD", false},
        {"git-logs-head", "", "touch -d " + yesterday + " .git/logs/HEAD", false},
        {"git-objects", "mkdir -p .git/objects/ab && : > .git/objects/ab/cd", "touch -d " + yesterday + " .git/objects/ab/cd", true},
        {"dist", "mkdir dist && : > dist/app.js", "touch -d " + yesterday + " dist/app.js", true},
        {"vendor", "mkdir vendor && : > vendor/lib.php", "touch -d " + yesterday + " vendor/lib.php", true},
        {"sibling-target", "mkdir -p target/debug && : > target/debug/app", "touch -d " + yesterday + " target/debug/app", true},
        {"third-level", "", "touch -d " + yesterday + " src/a/b", false},
        {"below-third-level", ": > src/a/b/deep.js", "touch -d " + yesterday + " src/a/b/deep.js", true},
        {"folder-itself", "", "touch -d " + yesterday + " node_modules", false},
        {"marker", "", "touch -d " + yesterday + " package.json", false},
        {"inside-folder", "", "touch -d " + yesterday + " node_modules/pkg/index.js", true},
    };
    QString script = "mkdir -p Projects outside/nm/inner/node_modules/x\n"
                     "echo '{}' > outside/nm/inner/package.json && fallocate -l 8K outside/nm/inner/node_modules/x/a\n";
    for (const ProjectCase& c : cases) {
        const QString p = "Projects/" + QString::fromLatin1(c.name);
        script += "mkdir -p " + p + "/node_modules/pkg " + p + "/src/a/b " + p + "/.git/logs\n";
        script += "cd " + p + " && echo '{}' > package.json && fallocate -l 8K node_modules/pkg/index.js\n";
        script += ": > src/main.js && : > .git/index && : > .git/HEAD && : > .git/logs/HEAD\n";
        script += QString::fromLatin1(c.setup) + "\ncd \"$HOME\"\n";
    }
    // A linked node_modules and one without its package.json lead to stale-looking projects.
    script += "mkdir -p Projects/linked && echo '{}' > Projects/linked/package.json\n"
              "ln -s ../../outside/nm Projects/linked/node_modules\n"
              "mkdir -p Projects/unmarked/node_modules && cp -r outside/nm/inner Projects/unmarked/node_modules/\n";
    script += "find Projects outside -exec touch -h -d " + old + " {} +\n";
    for (const ProjectCase& c : cases)
        script += "cd Projects/" + QString::fromLatin1(c.name) + " && " + c.touch + " && cd \"$HOME\"\n";
    ASSERT_TRUE(home.sh(script));

    const CleanupFinding finding = CleanupEngine::scan(home.category("project-dependencies"), now);
    QStringList found;
    for (const CleanupItem& item : finding.items)
        found.append(QDir(home.path()).relativeFilePath(item.url.toLocalFile()));
    found.sort();
    QStringList stale;
    for (const ProjectCase& c : cases)
        if (c.stale)
            stale.append("Projects/" + QString::fromLatin1(c.name) + "/node_modules");
    stale.sort();
    EXPECT_EQ(found, stale);

    for (const CleanupItem& item : finding.items) {
        EXPECT_EQ(item.size, home.findSize(item.url.toLocalFile()));
        // The latest date considered: the one made younger, else the common old one.
        const QString name = item.url.toLocalFile().section('/', -2, -2);
        const QDateTime expected = name == "all-older" ? older
                                   : name == "30-times-24-hours" ? fullDays
                                   : QDateTime::fromSecsSinceEpoch(old.mid(1).toLongLong());
        EXPECT_EQ(item.lastUsed, expected) << name;
    }
}

TEST(StaleProjects, ActivityWalkStopsAtTheFirstRecentDate)
{
    CleanupHome home;
    ASSERT_TRUE(home.sh("mkdir -p p/a p/b && : > p/a/x && : > p/b/y\n"
                        "touch -d '2025-01-01 00:00' p/a p/b p/a/x p/b/y\n"
                        "touch -d '2025-02-01 00:00' p/b/y"));
    const QString project = home.path() + "/p";
    const QDateTime january(QDate(2025, 1, 1), QTime(0, 0));
    const QDateTime february(QDate(2025, 2, 1), QTime(0, 0));
    const QDateTime never(QDate(2026, 1, 1), QTime(0, 0));
    EXPECT_EQ(CleanupEngine::latestActivity(project, 2, never), february);
    EXPECT_EQ(CleanupEngine::latestActivity(project, 2, never, "b"), january); // b and all in it left out
    EXPECT_EQ(CleanupEngine::latestActivity(project, 0, never), january);      // a and b, not what they hold
    EXPECT_EQ(CleanupEngine::latestActivity(project, 2, january), january);    // stops before y
    EXPECT_EQ(CleanupEngine::latestActivity(home.path() + "/missing", 2, january), std::nullopt);
}

} // namespace

} // namespace StaleProjectsTestFile
