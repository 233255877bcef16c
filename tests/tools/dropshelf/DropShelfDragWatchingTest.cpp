// How the shelf notices file drags over a drag clipboard of the test's own,
// with the time of its delays in the test's hands, and what start-up and the
// memory purge leave in the staging folder.
#include "tools/dropshelf/DropShelfFixture.h"
#include "support/TempHome.h"

#include "navigation/DropShelfHook.h"
#include "platform/DragSelection.h"
#include "tools/dropshelf/views/DropShelfTileView.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "tools/dropshelf/views/ScreenDropShelfView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropShelfDragWatchingTestFile {

namespace {

// The change count, the button and what the drag offers, as a test sets them.
class FakeDragSelection final : public DragSelection {
public:
    qint64 count = 0;
    bool pressed = false;
    int countReads = 0;
    int contentReads = 0;
    std::shared_ptr<QMimeData> contents = std::make_shared<QMimeData>();

    qint64 changeCount() override
    {
        ++countReads;
        return count;
    }
    bool isLeftButtonPressed() override { return pressed; }
    void readContents(QObject*, std::function<void(std::shared_ptr<QMimeData>)> deliver) override
    {
        ++contentReads;
        deliver(contents);
    }

    // A new drag: fresh content, the button down.
    void drag(const QList<QUrl>& files)
    {
        contents = std::make_shared<QMimeData>();
        contents->setUrls(files);
        ++count;
        pressed = true;
    }
    void dragText(const QString& text)
    {
        contents = std::make_shared<QMimeData>();
        contents->setText(text);
        ++count;
        pressed = true;
    }
};

// Delayed work that runs when the test moves the clock on.
struct FakeClock {
    double now = 500;
    struct Item {
        double due;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    QList<Item> items;

    void advance(double seconds)
    {
        const double until = now + seconds;
        for (;;) {
            qsizetype next = -1;
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (items[i].due <= until && (next < 0 || items[i].due < items[next].due))
                    next = i;
            }
            if (next < 0)
                break;
            Item item = items.takeAt(next);
            now = std::max(now, item.due);
            if (item.context)
                item.work();
        }
        now = until;
    }
};

class DropShelfDragWatching : public ::testing::Test {
protected:
    DropShelfFixture fixture;
    FakeDragSelection systemClipboard;
    FakeClock clock;
    QPoint pointer{5000, 5000};
    int prunes = 0;
    QTemporaryDir staging;
    QList<QUrl> pinned;
    std::unique_ptr<ScreenDropShelfController> shelf;

    void SetUp() override
    {
        ScreenDropShelfController::Services services = fixture.services();
        services.dragSelection = &systemClipboard;
        services.clock = [this] { return clock.now; };
        services.after = [this](double seconds, QObject* context, std::function<void()> work) {
            clock.items.append({clock.now + seconds, context, std::move(work)});
        };
        services.pointer = [this] { return pointer; };
        services.pinnedDragFiles = [this] { return pinned; };
        services.stagingFolder = staging.path();
        services.runInBackground = [this](std::function<void()> prune) {
            ++prunes;
            prune();
        };
        shelf = std::make_unique<ScreenDropShelfController>(services);
        shelf->start();
    }

    void TearDown() override { DropShelfHook::setPresentForDraggedFiles({}); }

    // What motion with the button down does once the throttle allows it.
    void moveOn()
    {
        clock.advance(0.1);
        shelf->dragWatcher().handleDragEvent(DropShelfDragWatcher::DragEvent::leftMouseDragged);
    }
    void release()
    {
        systemClipboard.pressed = false;
        shelf->dragWatcher().handleDragEvent(DropShelfDragWatcher::DragEvent::leftMouseUp);
    }
    bool showsDragTargets() const
    {
        return shelf->placement().isVisible() && !shelf->placement().isPreviewMode()
            && shelf->placement().stage().kind() == ShelfStage::Kind::dropTargets;
    }
    QList<DropShelfTileView*> tileViews() const
    {
        auto* view = shelf->placement().panel() ? qobject_cast<ScreenDropShelfView*>(shelf->placement().panel()->contentView()) : nullptr;
        return view ? view->tiles() : QList<DropShelfTileView*>();
    }
    // Shows the drop targets for a PNG, the button still down.
    void dragPNG()
    {
        systemClipboard.drag({fixture.image(QStringLiteral("a.png"))});
        moveOn();
        ASSERT_TRUE(showsDragTargets());
    }
};

} // namespace

TEST_F(DropShelfDragWatching, AFileDragShowsTheTilesButOtherChangesNeverDo)
{
    // A write without a pressed button is absorbed; a press later brings nothing new.
    systemClipboard.contents->setUrls({fixture.image(QStringLiteral("quiet.png"))});
    ++systemClipboard.count;
    moveOn();
    EXPECT_FALSE(shelf->placement().isVisible());
    systemClipboard.pressed = true;
    moveOn();
    EXPECT_FALSE(shelf->placement().isVisible());
    EXPECT_EQ(systemClipboard.contentReads, 0);
    release();

    // Plain text is no file drag, and it is read only once.
    systemClipboard.dragText(QStringLiteral("hello"));
    moveOn();
    moveOn();
    EXPECT_FALSE(shelf->placement().isVisible());
    EXPECT_EQ(systemClipboard.contentReads, 1);
    release();

    // Files: the tiles for them, the name in the header, the poll running.
    const QUrl png = fixture.image(QStringLiteral("a.png"));
    systemClipboard.drag({png});
    moveOn();
    ASSERT_TRUE(showsDragTargets());
    EXPECT_EQ(shelf->routing().actions(), shelf->routing().tileList({png}));
    EXPECT_EQ(shelf->routing().draggedFileSummary(), QStringLiteral("a.png"));
    EXPECT_TRUE(shelf->dragWatcher().isDragPollRunning());
    EXPECT_EQ(tileViews().size(), shelf->routing().actions().size());

    // A visible stash is never replaced by drop targets.
    shelf->placement().show(ShelfStage::stash(), false);
    systemClipboard.drag({png});
    moveOn();
    EXPECT_EQ(shelf->placement().stage().kind(), ShelfStage::Kind::stash);
    shelf->placement().hide(false);

    // Switched off: nothing shows.
    fixture.shelfSettings.setScreenDropShelfEnabled(false);
    systemClipboard.drag({png});
    moveOn();
    EXPECT_FALSE(shelf->placement().isVisible());
    EXPECT_FALSE(shelf->dragWatcher().isWatchingDrags());
}

// Other programs' drags are noticed from the drag clipboard's own notice,
// with no pointer motion at all, and at once: the motion spacing does not hold
// a notice back.
TEST_F(DropShelfDragWatching, TheDragSelectionsNoticeAloneBringsUpTheTiles)
{
    const QUrl png = fixture.image(QStringLiteral("a.png"));
    systemClipboard.pressed = true;
    shelf->dragWatcher().handleDragEvent(DropShelfDragWatcher::DragEvent::leftMouseDragged);
    systemClipboard.drag({png});
    Q_EMIT systemClipboard.changed();
    ASSERT_TRUE(showsDragTargets());
    EXPECT_EQ(shelf->routing().actions(), shelf->routing().tileList({png}));
    release();

    fixture.shelfSettings.setScreenDropShelfEnabled(false);
    shelf->placement().hide(false);
    systemClipboard.drag({png});
    Q_EMIT systemClipboard.changed();
    EXPECT_FALSE(shelf->placement().isVisible());
}

TEST_F(DropShelfDragWatching, MotionIsLookedAtOnlyAfterTheSpacing)
{
    systemClipboard.pressed = true;
    const int reads = systemClipboard.countReads;
    shelf->dragWatcher().handleDragEvent(DropShelfDragWatcher::DragEvent::leftMouseDragged);
    EXPECT_EQ(systemClipboard.countReads, reads + 1);
    clock.advance(0.07);
    shelf->dragWatcher().handleDragEvent(DropShelfDragWatcher::DragEvent::leftMouseDragged);
    EXPECT_EQ(systemClipboard.countReads, reads + 1);
    clock.advance(0.011);
    shelf->dragWatcher().handleDragEvent(DropShelfDragWatcher::DragEvent::leftMouseDragged);
    EXPECT_EQ(systemClipboard.countReads, reads + 2);
    // A release with nothing showing and no poll costs nothing.
    release();
    EXPECT_EQ(systemClipboard.countReads, reads + 2);
}

TEST_F(DropShelfDragWatching, TheHideWaitsLongerNearThePanelOrOverATile)
{
    struct Case {
        const char* name;
        std::function<void()> place;
        double delay;
    };
    const std::vector<Case> cases = {
        {"far from the panel", [] {}, 0.12},
        {"within 28 px of it", [&] { pointer = shelf->placement().panel()->frameGeometry().bottomLeft() + QPoint(10, 20); }, 0.35},
        {"over a targeted tile",
         [&] {
             DropShelfTileView* tile = tileViews().at(1);
             shelf->tileDrops().setTileTargeted(tile, true);
             pointer = tile->mapToGlobal(tile->rect().center());
         },
         0.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointer = QPoint(5000, 5000);
        dragPNG();
        c.place();
        release();
        ASSERT_TRUE(shelf->dragWatcher().isPendingHideArmed());
        clock.advance(c.delay - 0.01);
        EXPECT_TRUE(shelf->placement().isVisible());
        // Whatever kept it up lets go before the hide runs.
        pointer = QPoint(5000, 5000);
        clock.advance(0.02);
        EXPECT_FALSE(shelf->placement().isVisible());
        EXPECT_EQ(shelf->tileDrops().activeTileTargetedCount(), 0);
    }
}

TEST_F(DropShelfDragWatching, ATileADeadDragLeftTargetedDoesNotHoldThePanel)
{
    dragPNG();
    DropShelfTileView* tile = tileViews().at(0);
    shelf->tileDrops().setTileTargeted(tile, true);
    // The source died over the tile: no leave came, and the pointer has gone elsewhere.
    pointer = QPoint(5000, 5000);
    release();
    EXPECT_EQ(shelf->tileDrops().activeTileTargetedCount(), 0);
    clock.advance(0.13);
    EXPECT_FALSE(shelf->placement().isVisible());

    // The next drag starts with every tile untargeted.
    dragPNG();
    tile = tileViews().at(0);
    shelf->tileDrops().setTileTargeted(tile, true);
    systemClipboard.drag({fixture.pdf(QStringLiteral("b.pdf"))});
    moveOn();
    EXPECT_EQ(shelf->tileDrops().activeTileTargetedCount(), 0);
}

TEST_F(DropShelfDragWatching, TheSameDragTakesThePanelToTheScreenUnderThePointerAtOnce)
{
    const char* const twoScreens = "BRIMORA_TEST_TWO_SCREENS";
    if (!qEnvironmentVariableIsSet(twoScreens)) {
        // The offscreen platform has one screen unless told otherwise: this test runs again over two.
        QTemporaryDir dir;
        QFile config(dir.filePath(QStringLiteral("screens.json")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(R"({"screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1},
            {"name": "right", "x": 1920, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1}]})");
        config.close();
        QProcess again;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(twoScreens), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
        again.setProcessEnvironment(environment);
        again.setProcessChannelMode(QProcess::MergedChannels);
        const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
        again.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(self->test_suite_name()),
                                                                 QString::fromUtf8(self->name()))});
        ASSERT_TRUE(again.waitForFinished(60000));
        const QByteArray said = again.readAll();
        EXPECT_EQ(again.exitCode(), 0) << said.constData();
        EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.constData();
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    const QRect left = screens[0]->geometry();
    const QRect right = screens[1]->geometry();

    pointer = left.center();
    dragPNG();
    // It slides in on the first screen.
    ASSERT_TRUE(waitUntil([&] { return left.contains(shelf->placement().panel()->geometry()); }, 3000))
        << shelf->placement().panel()->geometry().x() << "," << shelf->placement().panel()->geometry().y();
    const int reads = systemClipboard.contentReads;

    // Over the other screen, no time for a slide: the panel is there at the next look.
    pointer = right.center();
    moveOn();
    const QRect there = shelf->placement().panel()->geometry();
    EXPECT_TRUE(right.contains(there)) << there.x() << "," << there.y();
    EXPECT_LE(std::abs(there.center().x() - right.center().x()), 1);
    EXPECT_EQ(there.top(), right.top() + 12);
    EXPECT_EQ(shelf->placement().panel()->windowOpacity(), 1.0);
    // The same drag: nothing read again, the tiles stay.
    EXPECT_EQ(systemClipboard.contentReads, reads);
    EXPECT_TRUE(showsDragTargets());

    // Back on a screen it already had, it follows as well.
    pointer = left.center() + QPoint(0, 200);
    moveOn();
    EXPECT_TRUE(left.contains(shelf->placement().panel()->geometry()));
}

TEST_F(DropShelfDragWatching, TheWatchdogGivesUpADropThatIsNeverRead)
{
    dragPNG();
    shelf->tileDrops().beginDropMaterialization();
    release();
    EXPECT_FALSE(shelf->dragWatcher().isPendingHideArmed());
    EXPECT_FALSE(shelf->dragWatcher().isDragPollRunning());
    clock.advance(15.9);
    EXPECT_TRUE(shelf->tileDrops().isMaterializingDrop());
    EXPECT_TRUE(shelf->placement().isVisible());
    clock.advance(0.2);
    EXPECT_FALSE(shelf->tileDrops().isMaterializingDrop());
    EXPECT_EQ(shelf->tileDrops().pendingDropMaterializationCount(), 0);
    EXPECT_FALSE(shelf->placement().isVisible());

    // A drop read in time ends the watch; the idle shelf hides.
    dragPNG();
    shelf->tileDrops().beginDropMaterialization();
    shelf->tileDrops().endDropMaterialization(true);
    EXPECT_FALSE(shelf->tileDrops().isMaterializingDrop());
    EXPECT_FALSE(shelf->placement().isVisible());
}

TEST_F(DropShelfDragWatching, StartsOnceAndHandsTheHookItsHandler)
{
    EXPECT_EQ(prunes, 1);
    EXPECT_TRUE(shelf->dragWatcher().isWatchingDrags());
    shelf->start();
    EXPECT_EQ(prunes, 1);
    // One subscription: switching on reads the count once.
    fixture.shelfSettings.setScreenDropShelfEnabled(false);
    const int reads = systemClipboard.countReads;
    fixture.shelfSettings.setScreenDropShelfEnabled(true);
    EXPECT_EQ(systemClipboard.countReads, reads + 1);

    // A pin's drag handle: the drop targets for its file, and its own drag is no new one.
    const QUrl png = fixture.image(QStringLiteral("pin.png"));
    DropShelfHook::presentForDraggedFiles({png});
    EXPECT_TRUE(showsDragTargets());
    EXPECT_EQ(shelf->routing().actions(), shelf->routing().tileList({png}));
    DropShelfHook::presentForDraggedFiles({QUrl::fromLocalFile(fixture.dir.filePath(QStringLiteral("gone.png")))});
    EXPECT_EQ(shelf->routing().actions(), shelf->routing().tileList({png}));
}

TEST_F(DropShelfDragWatching, ThePreviewShowsTheRegisteredToolsOfItsListEvenWhenSwitchedOff)
{
    fixture.shelfSettings.setScreenDropShelfEnabled(false);
    shelf->dragWatcher().showPreview();
    ASSERT_TRUE(shelf->placement().isVisible());
    EXPECT_TRUE(shelf->placement().isPreviewMode());
    EXPECT_EQ(shelf->routing().draggedFileSummary(), QStringLiteral("Preview Mode"));
    QStringList ids;
    for (const DropShelfAction& tile : shelf->routing().actions())
        ids << tile.id();
    EXPECT_EQ(ids, (QStringList{"tool.images.remove-background", "tool.images.screenshot", "tool.images.convert",
                                "tool.video.convert-video"}));
    // No poll and no pending hide for the preview.
    release();
    EXPECT_FALSE(shelf->dragWatcher().isPendingHideArmed());
    EXPECT_FALSE(shelf->dragWatcher().isDragPollRunning());
    shelf->placement().hide(false);

    ToolRegistry empty;
    ScreenDropShelfController::Services services = fixture.services();
    services.registry = &empty;
    services.dragSelection = &systemClipboard;
    ScreenDropShelfController bare(services);
    bare.dragWatcher().showPreview();
    EXPECT_FALSE(bare.placement().isVisible());
}

TEST_F(DropShelfDragWatching, ThePurgeKeepsWhatIsStillInUse)
{
    const auto entry = [&](const QString& name) {
        const QString folder = QDir(staging.path()).filePath(name);
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(QStringLiteral("f.png")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        // Older than the purge's 900 s.
        const qint64 when = QDateTime::currentSecsSinceEpoch() - 2000;
        const timespec times[2] = {{time_t(when), 0}, {time_t(when), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0);
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl stashed = entry(QStringLiteral("stashed"));
    pinned = {entry(QStringLiteral("pinned"))};
    const QUrl session = entry(QStringLiteral("session"));
    const QUrl old = entry(QStringLiteral("old"));
    const QUrl young = QUrl::fromLocalFile(QDir(staging.path()).filePath(QStringLiteral("young")));
    QDir().mkpath(young.toLocalFile());

    shelf->stash().setStashState({{stashed}});
    QuickDropSession shown;
    shown.urls = {session};
    shelf->placement().show(ShelfStage::quickOptions(shown), false);
    ASSERT_TRUE(fixture.purgeCenter.hasHandler(QStringLiteral("screenDropShelf")));
    shelf->purgeMemory();

    EXPECT_TRUE(QFile::exists(stashed.toLocalFile()));
    EXPECT_TRUE(QFile::exists(pinned.first().toLocalFile()));
    EXPECT_TRUE(QFile::exists(session.toLocalFile()));
    EXPECT_TRUE(QFile::exists(young.toLocalFile()));
    EXPECT_FALSE(QFile::exists(old.toLocalFile()));
}

} // namespace DropShelfDragWatchingTestFile
