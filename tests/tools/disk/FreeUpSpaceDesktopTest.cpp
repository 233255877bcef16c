// The real program's Free Up Space page on a private desktop, in a generated
// home, read and pressed the way a screen reader does; the file manager is a
// stand-in on the private session bus that logs what it is asked to show. The
// Space Explorer's treemap is also shown by the test itself in a real window
// and pointed at with xdotool.
#include "shell/home/AccessibilityProbe.h"

#include "framework/ByteCountFormatter.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"
#include "tools/disk/StoreFixture.h"
#include "tools/disk/pages/DiskToolView.h"
#include "tools/disk/pages/ExplorerRow.h"
#include "tools/disk/pages/ExplorerTreemapCard.h"
#include "tools/disk/pages/SpaceExplorerTab.h"
#include "tools/disk/pages/TreemapCanvas.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FreeUpSpaceDesktopTestFile {

namespace {

using Node = AccessibilityProbe::Node;

class LoggingFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
};

// T: 17 non-empty entries, the largest a file, one a folder of 26 entries; the
// two smallest go into the treemap's "Other" tile.
const char* const spaceTree = "mkdir -p T/many && fallocate -l 2M T/big.bin\n"
                              "for i in $(seq 1 26); do fallocate -l ${i}K T/many/e$i; done\n"
                              "for i in $(seq 1 15); do mkdir T/dir$i && fallocate -l $((i * 20))K T/dir$i/f; done";

// Registers the logging file manager on the private session bus while it lives.
struct FakeFileManager {
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-fm"));
    LoggingFileManager log;
    bool ok = service.isConnected()
        && service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &log, QDBusConnection::ExportAllSlots)
        && service.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    ~FakeFileManager()
    {
        service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-fm"));
    }
};

// What `find DIR -type f` allocates, in bytes, and how many files it counts.
std::pair<qint64, qint64> allocated(const QString& dir)
{
    QProcess find;
    find.start(QStringLiteral("find"), {dir, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-printf"),
                                        QStringLiteral("%b\n")});
    find.waitForFinished(10000);
    qint64 bytes = 0, files = 0;
    for (const QByteArray& line : find.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) {
            bytes += line.toLongLong() * 512;
            ++files;
        }
    return {bytes, files};
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

class FreeUpSpaceOnDesktop : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    AccessibilityProbe a11y;
    QByteArray savedTmp = qgetenv("TMPDIR");
    std::optional<Node> tree;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(a11y.connected());
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        // Everything the clean-up looks at lies inside the home, the mail folder too.
        QDir(home.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", QFile::encodeName(home.path() + QStringLiteral("/tmp")));
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        ASSERT_TRUE(sh("mkdir -p cache/ccache cache/someapp Downloads data/Trash/files data/Trash/info\n"
                       "fallocate -l 40K cache/ccache/keep && fallocate -l 20K cache/ccache/gone\n"
                       "fallocate -l 24K cache/someapp/blob && fallocate -l 8K Downloads/tool.iso\n"
                       "echo old > data/Trash/files/old.txt\n"
                       "printf '[Trash Info]\\nPath=/x/old.txt\\nDeletionDate=2024-01-01T00:00:00\\n'"
                       " > data/Trash/info/old.txt.trashinfo"));
    }
    void TearDown() override
    {
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }

    bool sh(const QString& script) const
    {
        QProcess shell;
        shell.setWorkingDirectory(home.path());
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("set -e\n") + script});
        return shell.waitForFinished(30000) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
    }
    QString path(const QString& relative) const { return home.path() + QLatin1Char('/') + relative; }

    // Reads the tree until `test` finds one showing node, and returns it.
    std::optional<Node> waitFor(const BrimoraProcess& app, const std::function<bool(const Node&)>& test,
                                int timeoutMs = 20000)
    {
        return a11y.waitForShowing(app.pid(), test, tree, timeoutMs);
    }
    static std::function<bool(const Node&)> named(const QString& role, const QString& name)
    {
        return [role, name](const Node& n) { return n.role == role && n.name == name; };
    }
    static std::function<bool(const Node&)> startsWith(const QString& role, const QString& prefix)
    {
        return [role, prefix](const Node& n) { return n.role == role && n.name.startsWith(prefix); };
    }
    bool press(const BrimoraProcess& app, const QString& role, const QString& name)
    {
        const auto node = waitFor(app, named(role, name));
        return node && a11y.press(*node);
    }
    // The names of the showing named nodes but labels, in tree order.
    QStringList controlNames() const
    {
        QStringList names;
        if (tree)
            for (const Node* n : AccessibilityProbe::find(*tree, [](const Node& n) {
                     return n.showing && !n.name.isEmpty() && n.role != QStringLiteral("label");
                 }))
                names << n->name;
        return names;
    }
    // The showing nodes' names of a role, in tree order.
    QStringList namesOf(const QString& role) const
    {
        QStringList names;
        if (tree)
            for (const Node* n : AccessibilityProbe::find(*tree, [&](const Node& n) { return n.showing && n.role == role; }))
                names << n->name;
        return names;
    }
};

const QString pushButton = QStringLiteral("push button");
const QString label = QStringLiteral("label");
const QString checkBox = QStringLiteral("check box");

} // namespace

TEST_F(FreeUpSpaceOnDesktop, VolumeCleanUpTrashAndReveal)
{
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-fm"));
    ASSERT_TRUE(service.isConnected());
    LoggingFileManager fileManager;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("files.free-up-space")});

    // The volume card of the home's file system, then the three chips in order.
    const auto percent = waitFor(app, [](const Node& n) { return n.role == label && n.name.endsWith(QStringLiteral("% used")); });
    ASSERT_TRUE(percent) << "no volume card";
    ASSERT_TRUE(waitFor(app, named(pushButton, QStringLiteral("Empty Trash…"))));
    // The sidebar's row bears the tool's name too; the chips follow the card.
    const QStringList buttons = controlNames();
    const qsizetype emptyTrash = buttons.indexOf(QStringLiteral("Empty Trash…"));
    const qsizetype chips = buttons.indexOf(QStringLiteral("Free Up Space"), emptyTrash);
    ASSERT_GT(chips, emptyTrash) << buttons.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(buttons.mid(chips, 3), (QStringList{"Free Up Space", "Space Explorer", "Running Apps & RAM"}));

    QProcess df;
    df.setProcessEnvironment(home.environment());
    df.start(QStringLiteral("df"), {QStringLiteral("-B1"), QStringLiteral("--output=size,avail"), home.path()});
    ASSERT_TRUE(df.waitForFinished(10000));
    const QStringList figures = QString::fromLocal8Bit(df.readAllStandardOutput()).split(QLatin1Char('\n')).value(1)
                                    .simplified().split(QLatin1Char(' '));
    ASSERT_EQ(figures.size(), 2);
    const double size = figures[0].toDouble();
    const double avail = figures[1].toDouble();
    const int expected = int(std::lround(100 * (size - avail) / size));
    const int shown = percent->name.section(QLatin1Char('%'), 0, 0).toInt();
    EXPECT_LE(std::abs(shown - expected), 1) << percent->name.toStdString() << " vs " << expected;

    // Scan: the banner and the cards in catalogue order.
    ASSERT_TRUE(press(app, pushButton, QStringLiteral("Scan Caches, Build Data & Stale Projects")));
    const auto banner = waitFor(app, [](const Node& n) {
        return n.role == label && n.name.startsWith(QStringLiteral("Found ")) && n.name.endsWith(QStringLiteral(" across 7 categories."));
    }, 60000);
    ASSERT_TRUE(banner) << "no scan result";
    // The tab chips are checkable, so they come first among the check boxes.
    const QStringList boxes = namesOf(checkBox).mid(3);
    EXPECT_EQ(boxes, (QStringList{"User App Caches", "Build Caches", "Downloaded Debug Symbols", "Developer Package Caches",
                                  "Unused Project Build & Dependency Folders", "Mail Attachments Opened",
                                  "Installers in Downloads"}));

    // Open the build caches and the installers; leave one build cache out; take the installers in.
    const auto chevrons = AccessibilityProbe::find(*tree, named(pushButton, QStringLiteral("Expand")));
    ASSERT_EQ(chevrons.size(), 7);
    ASSERT_TRUE(a11y.press(*chevrons[1]));
    ASSERT_TRUE(waitFor(app, named(checkBox, QStringLiteral("gone"))));
    ASSERT_TRUE(press(app, checkBox, QStringLiteral("gone")));
    ASSERT_TRUE(press(app, checkBox, QStringLiteral("Installers in Downloads")));

    // A row's Reveal asks the file manager for that one file.
    const auto reveals = AccessibilityProbe::find(*tree, named(pushButton, QStringLiteral("Reveal")));
    ASSERT_EQ(reveals.size(), 2);
    ASSERT_TRUE(a11y.press(*reveals.first()));
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }, 10000));
    EXPECT_EQ(fileManager.shown.first(),
              QStringList{QString::fromUtf8(QUrl::fromLocalFile(path(QStringLiteral("cache/ccache/keep"))).toEncoded())});

    // "Clean Up (…)" asks first; Cancel removes nothing.
    const auto clean = waitFor(app, startsWith(pushButton, QStringLiteral("Clean Up (")));
    ASSERT_TRUE(clean);
    ASSERT_TRUE(a11y.press(*clean));
    const auto title = waitFor(app, startsWith(label, QStringLiteral("Clean up ")));
    ASSERT_TRUE(title) << "no confirmation";
    EXPECT_TRUE(title->name.endsWith(QLatin1Char('?')));
    ASSERT_TRUE(waitFor(app, [](const Node& n) {
        return n.role == label && n.name.startsWith(QStringLiteral("Trash: ")) && n.name.contains(QStringLiteral(" · Permanent delete: "));
    }));
    ASSERT_TRUE(press(app, pushButton, QStringLiteral("Cancel")));
    ASSERT_TRUE(waitUntil([&] {
        tree = a11y.tree(app.pid());
        return tree && AccessibilityProbe::find(*tree, [](const Node& n) {
                           return n.showing && n.name.startsWith(QStringLiteral("Clean up "));
                       }).isEmpty();
    }));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("cache/ccache/keep"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Downloads/tool.iso"))));

    // "Clean Up" removes the rest of the chosen categories and keeps the unchecked one.
    ASSERT_TRUE(a11y.press(*waitFor(app, startsWith(pushButton, QStringLiteral("Clean Up (")))));
    ASSERT_TRUE(waitFor(app, startsWith(label, QStringLiteral("Clean up "))));
    ASSERT_TRUE(press(app, pushButton, QStringLiteral("Clean Up")));
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(path(QStringLiteral("cache/ccache/keep"))); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(path(QStringLiteral("Downloads/tool.iso"))); }, 30000));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("cache/ccache/gone"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("cache/someapp/blob"))));
    // The installer went to the Trash, the build cache for good.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("data/Trash/files/tool.iso"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("data/Trash/files/keep"))));

    // Empty Trash asks, then leaves the trash empty.
    // The clean-up's message comes with its silent rescan, which holds the button until it ends.
    ASSERT_TRUE(waitFor(app, [](const Node& n) { return n.role == label && n.name.startsWith(QStringLiteral("Moved ")); }, 30000));
    ASSERT_TRUE(waitUntil([&] {
        tree = a11y.tree(app.pid());
        return tree && AccessibilityProbe::find(*tree, [](const Node& n) {
                           return n.showing && n.name == QStringLiteral("Scanning in background…");
                       }).isEmpty();
    }, 60000));
    ASSERT_TRUE(press(app, pushButton, QStringLiteral("Empty Trash…")));
    ASSERT_TRUE(waitFor(app, named(label, QStringLiteral("Empty the Trash?"))));
    ASSERT_TRUE(press(app, pushButton, QStringLiteral("Empty Trash")));
    ASSERT_TRUE(waitFor(app, named(label, QStringLiteral("Trash emptied.")), 30000));
    EXPECT_TRUE(QDir(path(QStringLiteral("data/Trash/files"))).isEmpty());
    EXPECT_TRUE(QDir(path(QStringLiteral("data/Trash/info"))).isEmpty());

    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-fm"));
}

TEST_F(FreeUpSpaceOnDesktop, AFolderOnTheCommandLineOpensTheSpaceExplorerOnIt)
{
    ASSERT_TRUE(sh("mkdir -p 'big folder/inner' && fallocate -l 64K 'big folder/inner/f'"));
    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("files.free-up-space"), path(QStringLiteral("big folder"))});
    // The Space Explorer's panel is the one showing, not the clean-up's.
    const auto panel = waitFor(app, [](const Node& n) {
        return n.role != pushButton && n.role != checkBox && n.name == QStringLiteral("Space Explorer");
    });
    ASSERT_TRUE(panel) << controlNames().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(AccessibilityProbe::find(*tree, [](const Node& n) {
                    return n.showing && n.role != checkBox && n.role != label && n.role != pushButton
                        && n.name == QStringLiteral("Free Up Space");
                }).isEmpty());
    // The scan's completion toast is a panel of its own beside the Studio window
    // (its texts, naming the folder, are the store test's).
    EXPECT_TRUE(waitUntil([&] { return x11.viewableClientWindows(app.pid()).size() >= 2; }, 30000)) << "no toast";
}

TEST_F(FreeUpSpaceOnDesktop, TheSpaceExplorerListsAFolderAndTrashesARowAfterAsking)
{
    ASSERT_TRUE(sh(QString::fromLatin1(spaceTree)));
    // The pointer stays off the treemap, so the hover line shows its hint.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("1"), QStringLiteral("1")}));
    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("files.free-up-space"), path(QStringLiteral("T"))});

    ASSERT_TRUE(waitFor(app, named(label, QStringLiteral("Hover a block to inspect · Click to open")), 30000))
        << controlNames().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(waitUntil([&] {
        tree = a11y.tree(app.pid());
        return namesOf(pushButton).count(QStringLiteral("Reveal")) == 17;
    }, 20000)) << namesOf(pushButton).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(namesOf(pushButton).contains(QStringLiteral("T")));
    EXPECT_FALSE(namesOf(pushButton).contains(QStringLiteral("Back")));
    EXPECT_TRUE(AccessibilityProbe::find(*tree, startsWith(label, QStringLiteral("+ "))).isEmpty());
    const auto [bytes, files] = allocated(path(QStringLiteral("T")));
    const ByteCountFormatter& format = sharedByteCountFormatter();
    const auto summary = [&](qint64 size, qint64 count) {
        return QStringLiteral("T: %1 (%2 files)").arg(format.string(size)).arg(count);
    };
    ASSERT_TRUE(waitFor(app, named(label, summary(bytes, files))));

    // The first row is the largest entry, the file. Escape keeps it.
    const auto trashButtons = [&] {
        tree = a11y.tree(app.pid());
        return tree ? AccessibilityProbe::find(*tree, [](const Node& n) {
                          return n.showing && n.role == pushButton && n.name == QStringLiteral("Move to Trash");
                      })
                    : QList<const Node*>{};
    };
    QStringList rowButtons;
    for (const Node* n : trashButtons())
        rowButtons << n->path;
    ASSERT_EQ(rowButtons.size(), 17);
    ASSERT_TRUE(a11y.press(*trashButtons().first()));
    ASSERT_TRUE(waitFor(app, named(label, QStringLiteral("Move \"big.bin\" to Trash?"))));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitUntil([&] {
        return trashButtons().size() == 17
            && AccessibilityProbe::find(*tree, startsWith(label, QStringLiteral("Move \""))).isEmpty();
    }));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("T/big.bin"))));

    // "Move to Trash" moves it, and the list and the summary follow.
    ASSERT_TRUE(a11y.press(*trashButtons().first()));
    ASSERT_TRUE(waitFor(app, named(label, QStringLiteral("Move \"big.bin\" to Trash?"))));
    // The dialog's button is the one no row had.
    std::optional<Node> confirm;
    ASSERT_TRUE(waitUntil([&] {
        for (const Node* n : trashButtons())
            if (!rowButtons.contains(n->path))
                confirm = *n;
        return confirm.has_value();
    })) << "no confirmation button";
    ASSERT_TRUE(a11y.press(*confirm));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(home.dataHome() + QStringLiteral("/Trash/files/big.bin")); }, 20000));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("T/big.bin"))));
    ASSERT_TRUE(waitUntil([&] {
        tree = a11y.tree(app.pid());
        return namesOf(pushButton).count(QStringLiteral("Reveal")) == 16;
    }));
    const auto [after, afterFiles] = allocated(path(QStringLiteral("T")));
    EXPECT_TRUE(waitFor(app, named(label, summary(after, afterFiles))));
}

namespace {

// The page in a real window of the test's own, over a store of its own.
class SpaceExplorerOnDesktop : public ::testing::Test {
protected:
    StoreFixture f;
    DiskToolView page{{f.store, f.toasts.theme, f.toasts.l10n, f.navigation, [] {}, [] {}, [] { return Qt::KeyboardModifiers(); },
                       [] { return QtFuture::makeReadyFuture(PermissionStatuses{}); }}};

    // Moves the pointer onto the middle of a tile, as the canvas laid it out.
    bool pointAt(const TreemapTileItem& item)
    {
        const QPoint at = page.explorerTab()->treemapCard()->canvas()->mapToGlobal(item.rect.center().toPoint());
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    QString hoverLine() const { return page.explorerTab()->treemapCard()->hoverLabel()->text(); }
};

} // namespace

TEST_F(SpaceExplorerOnDesktop, TheTreemapFollowsThePointerAndOpensWhatIsClicked)
{
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.ok);
    ASSERT_TRUE(f.home.sh(QString::fromLatin1(spaceTree)));
    f.store.setTab(FreeUpSpaceStore::Tab::explorer);
    f.store.setExplorerRoot(QUrl::fromLocalFile(f.home.path() + QStringLiteral("/T")));
    f.store.startExplorerScan();
    ASSERT_TRUE(waitUntil([&] { return f.idle() && f.store.diskScan().has_value(); }, 30000));
    page.resize(1000, 900);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return page.isActiveWindow(); })) << "the window never became active";

    TreemapCanvas* canvas = page.explorerTab()->treemapCard()->canvas();
    ASSERT_TRUE(waitUntil([&] { return canvas->isVisible() && canvas->width() > 600; }));
    const QList<TreemapTileItem> items = canvas->layoutItems(QSizeF(canvas->size()));
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items.last().node.name, QStringLiteral("Other (2)"));
    const DiskNode root = *f.store.currentExplorerNode();
    const TreemapTileItem& big = items.first();
    ASSERT_EQ(big.node.name, QStringLiteral("big.bin"));

    // Onto the largest tile: its share, and its row lights up.
    ASSERT_TRUE(pointAt(big));
    ASSERT_TRUE(waitUntil([&] { return hoverLine() == ExplorerTreemapCard::shareText(big.node, root.size); }))
        << hoverLine().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^big\\.bin — .+ \\(\\d+\\.\\d%\\)$")).match(hoverLine()).hasMatch());
    const QList<ExplorerRow*> rows = page.explorerTab()->folderRows();
    ASSERT_EQ(rows.size(), 17);
    EXPECT_TRUE(rows.first()->isHighlighted());
    EXPECT_FALSE(rows.last()->isHighlighted());

    // "Other": its name and summed share; a click on it does nothing.
    ASSERT_TRUE(pointAt(items.last()));
    ASSERT_TRUE(waitUntil([&] { return hoverLine() == ExplorerTreemapCard::shareText(items.last().node, root.size); }))
        << hoverLine().toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));

    // The file's tile asks the file manager to show it (and nothing else was asked before).
    ASSERT_TRUE(pointAt(big));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return !fileManager.log.shown.isEmpty(); })) << "no ShowItems";
    ASSERT_EQ(fileManager.log.shown.size(), 1);
    EXPECT_EQ(fileManager.log.shown.first(), QStringList{QString::fromUtf8(big.node.url.toEncoded())});
    EXPECT_EQ(f.store.pathStack().size(), 1);

    // A folder's tile opens it: a crumb, the back button, 25 rows and the rest counted.
    const auto many = std::find_if(items.begin(), items.end(), [](const TreemapTileItem& i) { return i.node.name == QStringLiteral("many"); });
    ASSERT_NE(many, items.end());
    ASSERT_TRUE(pointAt(*many));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return f.store.pathStack().size() == 2; }));
    ExplorerTreemapCard* card = page.explorerTab()->treemapCard();
    ASSERT_NE(card->backButton(), nullptr);
    EXPECT_EQ(card->backButton()->property("symbol").toString(), QStringLiteral("chevron.left"));
    EXPECT_EQ(card->backButton()->accessibleName(), QStringLiteral("Back"));
    EXPECT_EQ(card->crumbs().size(), 2);
    EXPECT_EQ(page.explorerTab()->folderRows().size(), 25);
    EXPECT_EQ(page.explorerTab()->folderFooter()->text(), QStringLiteral("+ 1 more items"));
    EXPECT_TRUE(page.explorerTab()->folderFooter()->isVisible());

    // The new crumbs are placed by the next layout pass; run it before reading where the button is.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_TRUE(waitUntil([&] { return card->backButton()->isVisible() && !card->backButton()->visibleRegion().isEmpty(); }));
    const QPoint back = card->backButton()->mapToGlobal(card->backButton()->rect().center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(back.x()), QString::number(back.y()), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return f.store.pathStack().size() == 1; }));
    EXPECT_EQ(card->backButton(), nullptr);
    EXPECT_EQ(page.explorerTab()->folderRows().size(), 17);
}


#include "FreeUpSpaceDesktopTest.moc"

} // namespace FreeUpSpaceDesktopTestFile
