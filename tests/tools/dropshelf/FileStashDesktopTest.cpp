// The file stash on a real desktop: files dragged from another X client onto
// the stash tile and the stash panel, the ZIP export run and cancelled from
// the panel, and the stashed files dragged out into another client.
#include "tools/dropshelf/QuickDropJobsDesktop.h"

#include "support/DropTargetClient.h"
#include "support/PointerScript.h"
#include "tools/dropshelf/views/DropShelfStashView.h"

#include <QDrag>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>

#include <optional>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FileStashDesktopTestFile {

using namespace desktop;
using namespace quickdropdesktop;

// Drives the stash with real pointer input and real drags between processes, then checks both the
// controller's state and the files on disk. stashThreeItems fills the stash by the two ways in,
// the tile and the panel, and the tests go on from there to the export or to dragging out. Views,
// jobs and the other client answer in their own time, so steps wait for a visible condition before
// the next one acts. Views and buttons are looked up anew through stash() and batchButton(), as
// the shelf changes stages during a test.
class DropShelfStashOnDesktop : public DropShelfQuickJobsOnDesktop {
protected:
    QString path(const QString& relative) const { return fixture.dir.filePath(relative); }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }
    // A failed assertion leaves just this helper and marks the test as failed; the caller carries
    // on with its next line.
    void write(const QString& relative, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Hidden and system entries are included so that a pending file or a dangling link left behind
    // would show. Sorting by name makes two listings comparable.
    QStringList listing(const QString& relative) const
    {
        return QDir(path(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Null while the stash stage has no view on screen, so the tests can wait on it.
    DropShelfStashView* stash() const { return stageView<DropShelfStashView>(); }
    // Finds a button by its action's raw value, such as "compressZip". Without a stash view the
    // loop runs over an empty list, so the result is null there as well as for an action that is
    // not offered, and the lookup can serve as a wait condition.
    StudioButton* batchButton(const QString& raw) const
    {
        for (const auto& [id, button] : stash() ? stash()->batchButtons() : QList<std::pair<QString, StudioButton*>>())
            if (id == raw)
                return button;
        return nullptr;
    }
    // Drags the files from the helper onto the panel's stash stage and lets go.
    bool dropOnPanel(const QList<QUrl>& files)
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"), uriList(files)});
        const QPoint target = panelGeometry().center();
        drag.moveTo(target);
        // The button is let go after the panel has reported the drag over it, since an earlier
        // release could land before the shelf has answered the drag. False means the panel never
        // did, and nothing was dropped.
        if (!drag.hoverUntil(target, [&] { return view() && view()->isShelfTargeted(); }))
            return false;
        drag.release();
        return true;
    }
    // The stash of A/IMG.PNG (dropped on the tile), then B/img.png and proj/ (on the panel).
    void stashThreeItems()
    {
        // The two pictures have names that differ just in case, so the second must be renamed
        // inside one archive. The folder holds a link to its own parent, which would lead round in
        // circles if followed, and a link to a folder outside it whose file must not get into the
        // archive.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkMagenta);
        QDir().mkpath(path(QStringLiteral("A")));
        QDir().mkpath(path(QStringLiteral("B")));
        ASSERT_TRUE(picture.save(path(QStringLiteral("A/IMG.PNG")), "PNG"));
        ASSERT_TRUE(picture.save(path(QStringLiteral("B/img.png")), "PNG"));
        write(QStringLiteral("proj/sub/n.txt"), "note");
        write(QStringLiteral("outside/secret.txt"), "secret");
        ASSERT_TRUE(QFile::link(QStringLiteral(".."), path(QStringLiteral("proj/loop"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("../outside"), path(QStringLiteral("proj/out"))));

        // The tile takes the first file and opens the stash stage. The drop on the panel needs
        // that stage, hence the wait between the two.
        ASSERT_TRUE(dropOn({url(QStringLiteral("A/IMG.PNG"))}, QStringLiteral("action.stash")));
        ASSERT_TRUE(waitUntil([&] { return stash() != nullptr; }));
        ASSERT_TRUE(dropOnPanel({url(QStringLiteral("B/img.png")), url(QStringLiteral("proj"))}));
        // Waits for the state and for the button, because the tests click the button or use the
        // panel right after this.
        ASSERT_TRUE(waitUntil([&] { return shelf->stash().stashState().urls.size() == 3 && batchButton(QStringLiteral("compressZip")); }));
    }
};

TEST_F(DropShelfStashOnDesktop, StashedItemsArchiveUnderFreeNamesWithTheirLinksAndStayStashed)
{
    stashThreeItems();
    // Waits for the panel's final size and place before clicking, so that the button is not still
    // moving under the pointer. The size it really had is printed on failure.
    ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(360, 324)); }))
        << panelGeometry().width() << "x" << panelGeometry().height();
    // The order is that of the drops, whichever way the files came in.
    EXPECT_EQ(shelf->stash().stashState().urls,
              (QList<QUrl>{url(QStringLiteral("A/IMG.PNG")), url(QStringLiteral("B/img.png")), url(QStringLiteral("proj"))}));

    click(*batchButton(QStringLiteral("compressZip")));
    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::completed; }, 20000));
    // The archive goes into the folder of the first stashed item, and with several items it gets
    // the general name instead of one item's.
    const QString zip = path(QStringLiteral("A/Brimora-Stash-archive.zip"));
    ASSERT_TRUE(QFileInfo::exists(zip));
    EXPECT_EQ(shelf->placement().stage().result()->summary, QStringLiteral("3 items · ZIP"));
    QStringList names = output(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Folder entries end in a slash and are dropped, leaving files and links.
    names.removeIf([](const QString& name) { return name.endsWith(QLatin1Char('/')); });
    for (const char* name : {"IMG.PNG", "img 2.png", "proj/sub/n.txt"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    // zipinfo begins an entry's line with its mode, where a leading "l" marks a symbolic link.
    // This is how a stored link is told from a copy of what it points to.
    const QStringList details = output(QStringLiteral("zipinfo"), {zip}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char* link : {"proj/loop", "proj/out"})
        EXPECT_TRUE(std::any_of(details.begin(), details.end(), [&](const QString& line) {
            return line.startsWith(QLatin1Char('l')) && line.endsWith(QLatin1String(link));
        })) << link;
    // Had the export followed proj/out, the listing would show proj/out/secret.txt.
    EXPECT_FALSE(details.join(QLatin1Char('\n')).contains(QStringLiteral("secret")));

    // Back to the stash, as the menu bar's banner opens it, and once more.
    shelf->stash().presentStash();
    ASSERT_TRUE(waitUntil([&] { return batchButton(QStringLiteral("compressZip")) != nullptr; }));
    click(*batchButton(QStringLiteral("compressZip")));
    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::completed; }, 20000));
    // The first archive still has the plain name, so the second export must take a number instead
    // of overwriting it.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("A/Brimora-Stash-archive-2.zip"))));
    EXPECT_EQ(shelf->stash().stashState().urls.size(), 3);
}

TEST_F(DropShelfStashOnDesktop, CancellingTheExportHidesTheShelfAndLeavesTheFolderAsItWas)
{
    {
        // The block closes the file at its end, so all bytes are written out before the drag. Each
        // round writes 4 << 20 numbers of 4 bytes, 16 MiB, and 16 rounds make 256 MiB. Random data
        // hardly compresses, which keeps the export running long enough to be cancelled.
        QDir().mkpath(path(QStringLiteral("big")));
        QFile file(path(QStringLiteral("big/noise.bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QList<quint32> chunk(4 << 20);
        for (int i = 0; i < 16; ++i) {
            QRandomGenerator::global()->fillRange(chunk.data(), chunk.size());
            ASSERT_EQ(file.write(reinterpret_cast<const char*>(chunk.constData()), chunk.size() * 4), chunk.size() * 4);
        }
    }
    const QStringList before = listing(QStringLiteral("big"));
    ASSERT_TRUE(dropOn({url(QStringLiteral("big/noise.bin"))}, QStringLiteral("action.stash")));
    ASSERT_TRUE(waitUntil([&] { return batchButton(QStringLiteral("compressZip")) != nullptr; }))
        << "stage " << int(shelf->placement().stage().kind()) << ", " << shelf->stash().stashState().urls.size() << " stashed, shelf "
        << (shelf->placement().isVisible() ? "shown" : "hidden");
    click(*batchButton(QStringLiteral("compressZip")));
    // The cancel button belongs to the running view, so that view must exist before the click.
    ASSERT_TRUE(waitUntil([&] { return stageView<DropShelfRunningView>() != nullptr; }));
    click(*stageView<DropShelfRunningView>()->cancelButton());

    ASSERT_TRUE(waitUntil([&] { return !shelf->placement().isVisible(); }, 10000));
    const Job* job = engine->jobs().first();
    // The shelf hides before the job has necessarily wound down. The folder is compared once the
    // task is gone, because a task still ending could still have its unfinished file there.
    ASSERT_TRUE(waitUntil([&] { return !job->state().isRunning() && !job->hasTask(); }, 30000));
    EXPECT_EQ(job->state().kind(), Job::State::Kind::cancelled);
    EXPECT_EQ(listing(QStringLiteral("big")), before);
    // Cancelling ends the export but keeps the file in the stash, ready for another try.
    EXPECT_EQ(shelf->stash().stashState().urls.size(), 1);
}

TEST_F(DropShelfStashOnDesktop, ADragStartsAfterFourPointsOncePerPressAndAlwaysEnds)
{
    const QUrl file = fixture.image(QStringLiteral("a.png"), "PNG");
    shelf->stash().stashFiles({file});
    // The row has to be visible before events are sent to it, as the global positions below are
    // mapped from its place on screen.
    ASSERT_TRUE(waitUntil([&] { return stash() && stash()->dragAllSource() && stash()->dragAllSource()->isVisible(); }));
    MultiFileDragSource* source = stash()->dragAllSource();
    EXPECT_EQ(source->cursor().shape(), Qt::OpenHandCursor);
    const QPointF down(20, 10);
    // Sent directly, not through the X server, so that fractions of a point reach the row exactly.
    // sendEvent returns after the handler has, so a drag started by a move runs inside this call.
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, source->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(source, &event);
    };
    // Whether a move starts a drag: a drag's own event loop runs the check first
    // and calls the drag off; without a drag the check runs after the move.
    const auto moveStartsDrag = [&](QPointF to) {
        // Empty means the check has not run yet, which differs from a check that found no drag.
        // The timer must be set before the move: set afterwards, it could not run inside the
        // drag's loop to end it, and the call would hang.
        std::optional<bool> dragging;
        QTimer::singleShot(0, source, [&] {
            dragging = shelf->dragWatcher().isDraggingOutFromStash();
            QDrag::cancel();
        });
        send(QEvent::MouseMove, to, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return dragging.has_value(); }));
        return dragging.value_or(false);
    };

    send(QEvent::MouseButtonPress, down, Qt::LeftButton);
    // The two moves stand on either side of the threshold: 3.9 points is still a click, and
    // exactly 4 starts the drag.
    EXPECT_FALSE(moveStartsDrag(down + QPointF(3.9, 0)));
    EXPECT_TRUE(moveStartsDrag(down + QPointF(4, 0)));
    EXPECT_FALSE(shelf->dragWatcher().isDraggingOutFromStash());
    // The pointer is now 12 points from the press, well past the threshold, but this press has
    // already had its drag.
    EXPECT_FALSE(moveStartsDrag(down + QPointF(12, 0))) << "one drag per press";
    send(QEvent::MouseButtonRelease, down + QPointF(12, 0), Qt::NoButton);
}

TEST_F(DropShelfStashOnDesktop, TheDragAllRowDeliversTheStashInOrderAndTheShelfStillWatchesDrags)
{
    stashThreeItems();
    DropTargetClient target(QStringLiteral("40,500,240,160"));
    const std::optional<QPoint> shown = target.waitUntilShown();
    ASSERT_TRUE(shown) << target.errors().toStdString();
    const QPoint drop = *shown;

    ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(360, 324)); }));
    QWidget* row = stash()->dragAllSource();
    // The middle of the row in screen coordinates, since the script moves the real pointer.
    const QPoint grip = row->mapToGlobal(row->rect().center());
    const auto move = [](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
    };
    const auto heard = [&](const QString& line) { return target.heard(line); };
    // The steps have to run by themselves, because the shelf's drag occupies this thread with its
    // own event loop until the button is let go. The move of 6 points passes the four that start a
    // drag. The conditions then follow the drag along: the shelf reports dragging out, the target
    // hears it enter, and then hears it move over.
    PointerScript script({
        {move(grip), {}},
        {{QStringLiteral("mousedown"), QStringLiteral("1")}, {}},
        {move(grip + QPoint(6, 0)), {}},
        {move(grip + QPoint(-40, 60)), [&] { return shelf->dragWatcher().isDraggingOutFromStash(); }},
        {move(drop - QPoint(20, 10)), {}},
        {move(drop), {}},
        {move(drop + QPoint(3, 2)), [&] { return heard(QStringLiteral("enter")); }},
        {{QStringLiteral("mouseup"), QStringLiteral("1")}, [&] { return heard(QStringLiteral("over")); }},
    });
    ASSERT_TRUE(waitUntil([&] { return script.finished() && target.dropped().size() == 3; }, 30000))
        << "steps done: " << script.stepsDone() << ", heard: " << target.said.join(QStringLiteral(" | ")).toStdString();
    // Expected as encoded URIs in the stash's own order, so a reordered or re-encoded list fails.
    QStringList expected;
    for (const QUrl& file : shelf->stash().stashState().urls)
        expected << QString::fromUtf8(file.toEncoded());
    EXPECT_EQ(target.dropped(), expected);
    // The target can have its data before the drag's loop has returned here, so the flag is given
    // time to clear.
    EXPECT_TRUE(waitUntil([&] { return !shelf->dragWatcher().isDraggingOutFromStash(); }));

    // Hidden with the stash kept; the next file drag brings up the drop targets.
    click(*stash()->hideButton());
    // The shelf must be gone first, otherwise the onScreen() check below could be met by the old
    // panel.
    ASSERT_TRUE(waitUntil([&] { return !onScreen(); }));
    EXPECT_EQ(shelf->stash().stashState().urls.size(), 3);
    OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"),
                          uriList({url(QStringLiteral("B/img.png"))})});
    drag.moveTo(QPoint(900, 500));
    EXPECT_TRUE(drag.hoverUntil(QPoint(900, 500), [&] {
        return onScreen() && shelf->placement().stage().kind() == ShelfStage::Kind::dropTargets && tile(QStringLiteral("action.stash"));
    }));
    // The tile compares equal to one made for three items, which shows that hiding the shelf kept
    // the count.
    EXPECT_EQ(tile(QStringLiteral("action.stash"))->action(), DropShelfAction::stash(3));
}

} // namespace FileStashDesktopTestFile
