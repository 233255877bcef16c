// Pins made, copied, saved, dragged out and closed, with their drag files in
// the private staging folder; the pin's bar and its choices.
#include "platform/FloatingPanelSystem.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/PinnedScreenshotPanel.h"
#include "screenshot/capture/PinnedScreenshotView.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/drops/DropStaging.h"
#include "ui/pages/ImageSaveDialog.h"
#include "ui/toast/StudioToastController.h"
#include "ui/toast/StudioToastView.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PinManagerTestFile {

namespace {

QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(200, 30, 40));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(20, 160, 60));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(30, 60, 210, 128));
    return image;
}

// Slow to encode, so the background write is still running when the test acts.
QImage noise(int side)
{
    // Random pixels hardly compress, which is what makes the PNG slow. The fixed seed gives the
    // same picture on every run.
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        // The top byte is forced to 0xFF because Format_RGB32 expects it set in every pixel.
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xFF000000U;
    }
    return image;
}

// QImage counts images of different formats as unequal, so both sides of a comparison are brought
// to ARGB32. A file that cannot be read gives a null image, which fails the comparison.
QImage readPNG(const QString& path) { return QImage(path, "PNG").convertToFormat(QImage::Format_ARGB32); }

// The names of the staging folders, compared before and after an action. No staging root counts as
// no folders.
QStringList stagingEntries()
{
    const std::optional<QString> root = dropStagingRoot();
    return root ? QDir(*root).entryList(QDir::Dirs | QDir::NoDotAndDotDot) : QStringList();
}

// The manager gets plain pointers to the purge centre, toasts, theme and texts, so these fields
// must outlive it; it is declared last and reset first in TearDown.
class PinManager : public ::testing::Test {
protected:
    ViewServices views;
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    StudioToastController toasts{views.theme, views.l10n, FloatingPanelSystem::create()};
    TempHome home;
    QList<QImage> openedInStudio;
    // This and the two paths below are read or written by the callbacks at the time of the call,
    // so a test may change them after SetUp. An empty chosenPath means that no path was picked.
    std::optional<QString> customFolder;
    QString proposedPath;
    std::optional<QString> chosenPath;
    QSet<QUuid> settled;
    std::unique_ptr<PinnedScreenshotManager> manager;

    void SetUp() override
    {
        PinnedScreenshotManager::Services services;
        services.purgeCenter = &purgeCenter;
        services.studioToasts = &toasts;
        services.theme = &views.theme;
        services.l10n = &views.l10n;
        services.openInStudio = [this](const QImage& image) { openedInStudio.append(image); };
        services.customOutputFolder = [this] { return customFolder; };
        services.chooseSavePath = [this](QWidget*, const QString& proposed) {
            proposedPath = proposed;
            return chosenPath;
        };
        manager = std::make_unique<PinnedScreenshotManager>(std::move(services));
        // Connected before the first pin, so that no signal is missed.
        QObject::connect(manager.get(), &PinnedScreenshotManager::dragFileSettled, manager.get(),
                         [this](const QUuid& id) { settled.insert(id); });
    }
    void TearDown() override
    {
        manager.reset();
        // Objects given to deleteLater wait for an event loop. Sending their events here keeps
        // them from living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns once the drag file has settled. A timeout is recorded as a failure but the id still
    // comes back, so callers check the file themselves.
    QUuid pinAndSettle(const QImage& image, const std::optional<QString>& name = std::nullopt)
    {
        const QUuid id = manager->pin(image, name);
        EXPECT_TRUE(waitUntil([&] { return settled.contains(id); }));
        return id;
    }
    // Null once the pin is closed.
    PinnedScreenshotView* view(const QUuid& id) const
    {
        PinnedScreenshotPanel* panel = manager->panel(id);
        return panel ? qobject_cast<PinnedScreenshotView*>(panel->contentView()) : nullptr;
    }
};

TEST_F(PinManager, ClosingAllPinsLeavesNoWindowAndNoDragFile)
{
    QList<int> counts;
    QObject::connect(manager.get(), &PinnedScreenshotManager::pinnedCountChanged, manager.get(),
                     [&](int count) { counts.append(count); });
    // A QPointer turns null when its panel is deleted, which shows that closing does more than
    // hide the window.
    QList<QPointer<PinnedScreenshotPanel>> panels;
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        // Widths of 120, 130 and 140 make each picture different, so files swapped between pins
        // would fail the comparison.
        const QImage image = pattern(120 + i * 10, 80);
        const QUuid id = pinAndSettle(image);
        panels.append(manager->panel(id));
        ASSERT_TRUE(panels.last() && panels.last()->isVisible());
        const std::optional<QUrl> file = manager->dragFileURL(id);
        ASSERT_TRUE(file);
        files.append(file->toLocalFile());
        EXPECT_EQ(readPNG(files.last()), image.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_EQ(manager->pinnedCount(), 3);

    manager->closeAll();
    EXPECT_EQ(manager->pinnedCount(), 0);
    EXPECT_TRUE(manager->pinIDs().isEmpty());
    // One signal for each pin in both directions: closing three reports 2, 1 and 0, not a single
    // 0.
    EXPECT_EQ(counts, (QList<int>{1, 2, 3, 2, 1, 0}));
    // Checked without waiting: files and folders must be gone when closeAll returns. Only the
    // panels may be deleted later.
    for (const QString& file : files) {
        EXPECT_FALSE(QFileInfo::exists(file)) << file;
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath())) << "its staging folder stays";
    }
    EXPECT_TRUE(waitUntil([&] { return std::none_of(panels.begin(), panels.end(), [](auto& p) { return bool(p); }); }));
}

TEST_F(PinManager, PinClosedBeforeItsDragFileIsWrittenLeavesNoFile)
{
    // Other folders may already be there, so the pin's own is found by difference.
    const QStringList before = stagingEntries();
    // Calls pin directly, since pinAndSettle would wait for the very write that must still be
    // running.
    const QUuid id = manager->pin(noise(1500));
    QStringList made = stagingEntries();
    for (const QString& entry : before)
        made.removeAll(entry);
    ASSERT_EQ(made.size(), 1) << "the drag file's folder is made at once";
    EXPECT_FALSE(settled.contains(id)) << "the write ran on the GUI thread";

    manager->close(id);
    // The signal comes for a closed pin too. Only after it is the check meaningful, because a
    // write still running could bring the folder back.
    ASSERT_TRUE(waitUntil([&] { return settled.contains(id); }, 20000));
    EXPECT_FALSE(stagingEntries().contains(made.first()));
    EXPECT_FALSE(manager->dragFileURL(id));
}

TEST_F(PinManager, DragFileIsWrittenAgainWhenItWentAndNamedAfterTheSuggestion)
{
    const QImage image = pattern(90, 60);
    const QUuid named = pinAndSettle(image, QStringLiteral("Brimora-Screenshot"));
    const std::optional<QUrl> first = manager->prepareDragURL(named, image, QStringLiteral("Brimora-Screenshot"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, manager->dragFileURL(named)) << "the file written after pinning is used";
    EXPECT_EQ(first->fileName(), QStringLiteral("Brimora-Screenshot.png"));

    // Something cleaned the temporary folder meanwhile.
    QDir(QFileInfo(first->toLocalFile()).absolutePath()).removeRecursively();
    const std::optional<QUrl> second = manager->prepareDragURL(named, image, QStringLiteral("Brimora-Screenshot"));
    ASSERT_TRUE(second);
    // The new file gets a new folder instead of reviving the removed one.
    EXPECT_NE(QFileInfo(second->toLocalFile()).absolutePath(), QFileInfo(first->toLocalFile()).absolutePath());
    EXPECT_EQ(readPNG(second->toLocalFile()), image.convertToFormat(QImage::Format_ARGB32));

    const QUuid plain = pinAndSettle(image);
    EXPECT_EQ(manager->dragFileURL(plain)->fileName(), QStringLiteral("Pinned-Screenshot.png"));
}

TEST_F(PinManager, KeysOfAFocusedPin)
{
    const QUuid first = pinAndSettle(pattern(200, 120));
    PinnedScreenshotPanel* panel = manager->panel(first);
    int copies = 0;
    // The manager's own handler is kept and called from the counting one, so the copy still
    // reaches the clipboard.
    const std::function<void()> copy = panel->onCopyShortcut;
    panel->onCopyShortcut = [&] {
        ++copies;
        copy();
    };
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(copies, 0) << "Ctrl+Shift+C is left to others";
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    // The image arrives on the clipboard some time after the key, hence the wait.
    ASSERT_TRUE(waitUntil([] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat(QStringLiteral("image/png"));
    }));

    // The pin leaves the manager within the key press, so panel must not be used from here on.
    QTest::keyClick(panel, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(manager->panel(first));
    const QUuid second = pinAndSettle(pattern(200, 120));
    QTest::keyClick(manager->panel(second), Qt::Key_Escape);
    EXPECT_EQ(manager->pinnedCount(), 0);
}

TEST_F(PinManager, DoubleClickOpensTheImageInTheStudioAndClosesThePin)
{
    const QImage image = pattern(300, 200);
    const QUuid id = pinAndSettle(image);
    // Read before the double click, because a closed pin no longer has a drag file URL.
    const QString file = manager->dragFileURL(id)->toLocalFile();
    QTest::mouseDClick(view(id), Qt::LeftButton, {}, QPoint(150, 150));
    ASSERT_EQ(openedInStudio.size(), 1);
    EXPECT_EQ(openedInStudio.first(), image);
    EXPECT_EQ(manager->pinnedCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(PinManager, SavePNGWritesTheChosenFileAndReportsAFailedWrite)
{
    const QImage image = pattern(80, 50);
    const QUuid id = pinAndSettle(image, QStringLiteral("Brimora-Screenshot"));
    PinnedScreenshotPanel* panel = manager->panel(id);

    // The custom folder only shapes the proposed path; the file goes where chosenPath says.
    customFolder = home.path() + QStringLiteral("/Output");
    chosenPath = home.path() + QStringLiteral("/Saved/pin.png");
    manager->savePinAsPNG(image, QStringLiteral("Brimora-Screenshot"), panel);
    EXPECT_EQ(proposedPath, *customFolder + QStringLiteral("/Brimora-Screenshot.png"));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(*chosenPath); }));
    EXPECT_EQ(readPNG(*chosenPath), image.convertToFormat(QImage::Format_ARGB32));
    EXPECT_FALSE(toasts.view()) << "a save that worked shows nothing";

    customFolder.reset();
    chosenPath.reset();
    // With no path picked this call only records the proposal: without a custom folder or a name
    // it falls back to the default folder and "Pinned-Screenshot.png".
    manager->savePinAsPNG(image, std::nullopt, panel);
    EXPECT_EQ(proposedPath, QDir(ImageSaveDialog::defaultFolder()).filePath(QStringLiteral("Pinned-Screenshot.png")));

    // A folder that is a file cannot take the picture.
    chosenPath = home.writeFile(QStringLiteral("not-a-folder"), "x") + QStringLiteral("/pin.png");
    manager->savePinAsPNG(image, std::nullopt, panel);
    // The failed write is reported later, through a toast.
    ASSERT_TRUE(waitUntil([&] { return toasts.view() != nullptr; }));
    EXPECT_EQ(toasts.view()->content().title, QStringLiteral("Screenshot Not Saved"));
    EXPECT_FALSE(toasts.view()->content().subtitle.value_or(QString()).isEmpty());
    EXPECT_TRUE(panel->isVisible()) << "the pin stays";
}

TEST_F(PinManager, BarIsCompactBelow260PointsAndItsOpacityChoiceFadesThePin)
{
    const QUuid id = pinAndSettle(pattern(1200, 800));
    PinnedScreenshotPanel* panel = manager->panel(id);
    PinnedScreenshotView* pinned = view(id);
    QWidget* bar = pinned->controlsBar();
    // isVisibleTo asks whether the control would show if the bar did, so the answer holds even
    // while the bar is hidden. A name not found counts as not shown.
    const auto shown = [&](const char* name) {
        const auto* child = bar->findChild<QWidget*>(QLatin1String(name));
        return child && child->isVisibleTo(bar);
    };
    struct Case {
        int width;
        bool compact;
    };
    // The two widths on either side of the limit: 259 is compact, 260 is not.
    for (const Case& c : {Case{259, true}, Case{260, false}}) {
        SCOPED_TRACE(c.width);
        pinned->resize(c.width, 200);
        EXPECT_EQ(pinned->isCompact(), c.compact);
        EXPECT_TRUE(shown("PinnedCloseButton"));
        EXPECT_TRUE(shown("PinnedCopyButton"));
        EXPECT_EQ(shown("PinnedMoreButton"), c.compact);
        for (const char* full : {"PinnedOpacitySlider", "PinnedImageDragSource", "PinnedEditButton", "PinnedSaveButton"})
            EXPECT_EQ(shown(full), !c.compact) << full;
    }

    QMenu* opacity = nullptr;
    for (QAction* action : pinned->moreMenu()->actions())
        if (action->menu() && action->text() == QStringLiteral("Opacity"))
            opacity = action->menu();
    ASSERT_TRUE(opacity);
    QStringList titles;
    for (QAction* action : opacity->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("100%"), QStringLiteral("80%"), QStringLiteral("60%"),
                                   QStringLiteral("40%")}));
    // Index 2 is the 60% entry. The slider counts in thousandths, so 0.6 must move it to 600.
    opacity->actions().at(2)->trigger();
    EXPECT_DOUBLE_EQ(panel->windowOpacity(), 0.6);
    EXPECT_EQ(bar->findChild<QSlider*>()->value(), 600);

    // The slider goes no lower than a quarter.
    bar->findChild<QSlider*>()->setValue(0);
    EXPECT_DOUBLE_EQ(pinned->opacity(), 0.25);
    // Qt keeps a window's opacity in steps of 1/255: 0.25 becomes 63 / 255, about 0.247, hence the
    // tolerance. 0.6 is exactly 153 / 255.
    EXPECT_NEAR(panel->windowOpacity(), 0.25, 0.01);
}

TEST(PinView, CopiedFlashOnlyAfterTheClipboardTookTheImage)
{
    ViewServices views;
    // Holds the view's completion callback, so the test decides when the copy ends and whether it
    // worked.
    std::function<void(bool)> pending;
    PinnedScreenshotView::Actions actions;
    actions.onCopy = [&](std::function<void(bool)> done) { pending = std::move(done); };
    PinnedScreenshotView view(pattern(40, 40), actions, views.theme, views.l10n);

    view.copyTapped();
    EXPECT_FALSE(view.copiedFlash()) << "nothing is on the clipboard yet";
    pending(false);
    EXPECT_FALSE(view.copiedFlash());

    view.copyTapped();
    pending(true);
    EXPECT_TRUE(view.copiedFlash());
    // The flash goes out by itself, with no further call.
    EXPECT_TRUE(waitUntil([&] { return !view.copiedFlash(); }, 3000));
}

} // namespace

} // namespace PinManagerTestFile
