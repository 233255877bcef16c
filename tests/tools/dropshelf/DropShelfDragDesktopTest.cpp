// File drags from another X client, moved through XTest, bring up the shelf's
// drop targets without taking the focus; a drop on a tile acts, and the
// preview shows the registered tools of its list.
#include "recording/overlay/OtherApplication.h"
#include "tools/dropshelf/DropShelfFixture.h"

#include "support/TestPointer.h"
#include "support/X11Probe.h"
#include "tools/dropshelf/DropShelfTileView.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "tools/dropshelf/ScreenDropShelfView.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace desktop;

namespace {

// A drag from brimora_drag_source, pressed and moved in steps by the test.
class OtherClientDrag {
public:
    explicit OtherClientDrag(const QStringList& data)
    {
        source_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_drag_source"),
                      QStringList{QStringLiteral("--at"), QStringLiteral("80,80")} + data);
        EXPECT_TRUE(line("ready")) << source_.readAllStandardError().constData();
        movePointer(QPoint(140, 140));
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        EXPECT_TRUE(line("dragging"));
    }
    ~OtherClientDrag()
    {
        if (!released_)
            release();
        source_.closeWriteChannel();
        waitUntil([&] { return source_.state() == QProcess::NotRunning; });
    }
    // Moves in small steps through XTest, as a hand does: xdotool warps,
    // which gives no raw motion.
    void moveTo(QPoint target)
    {
        const QPoint from = QCursor::pos();
        for (int step = 1; step <= 8; ++step) {
            pointer_.move(from + (target - from) * step / 8);
            QThread::msleep(15);
        }
    }
    void release()
    {
        released_ = true;
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        line("result");
    }

private:
    bool line(const QByteArray& prefix)
    {
        return waitUntil([&] {
            while (source_.canReadLine()) {
                if (source_.readLine().trimmed().startsWith(prefix))
                    return true;
            }
            return false;
        }, 15000);
    }

    QProcess source_;
    TestPointer pointer_;
    bool released_ = false;
};

QString uriList(const QList<QUrl>& files)
{
    QStringList lines;
    for (const QUrl& file : files)
        lines << QString::fromUtf8(file.toEncoded());
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

class DropShelfDragOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;
    XevWitness other{QStringLiteral("brimora-shelf-drag-other"), QStringLiteral("500x300+700+600")};
    DropShelfFixture fixture;
    std::unique_ptr<ScreenDropShelfController> shelf;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        shelf = std::make_unique<ScreenDropShelfController>(fixture.services());
        shelf->start();
        ASSERT_TRUE(other.bringToFront());
        movePointer(geometryOnRoot(other.window()).center());
    }

    quint32 panelWindow() const { return shelf->panel() ? quint32(shelf->panel()->winId()) : 0; }
    bool onScreen() const { return panelWindow() != 0 && x11.isViewable(panelWindow()); }
    QRect panelGeometry() const { return geometryOnRoot(panelWindow()); }
    ScreenDropShelfView* view() const
    {
        return shelf->panel() ? qobject_cast<ScreenDropShelfView*>(shelf->panel()->contentView()) : nullptr;
    }
    DropShelfTileView* tile(const QString& id) const
    {
        for (DropShelfTileView* t : view() ? view()->tiles() : QList<DropShelfTileView*>())
            if (t->action().id() == id)
                return t;
        return nullptr;
    }
    QPoint centreOf(const QWidget& widget) const { return widget.mapToGlobal(widget.rect().center()); }
    // The panel sits where it will stay: centred under the work area's top.
    bool settledAtTop(QSize size) const
    {
        const QRect area = workArea();
        const QRect g = panelGeometry();
        return onScreen() && g.size() == size && g.y() == area.y() + 12
            && std::abs(g.center().x() - area.center().x()) <= 1;
    }
};

} // namespace

TEST_F(DropShelfDragOnDesktop, TwoImagesBringUpTheTilesWithoutTheFocusAndAReleaseElsewhereTakesThemAway)
{
    const QList<QUrl> pngs = {fixture.image(QStringLiteral("one.png")), fixture.image(QStringLiteral("two.png"))};
    const quint32 focusBefore = focusWindow();
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"), uriList(pngs)});
        drag.moveTo(QPoint(900, 500));
        ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(832, 164)); }, 5000))
            << panelGeometry().width() << "x" << panelGeometry().height();
        EXPECT_EQ(x11.title(panelWindow()), QStringLiteral("Brimora Quick Drop"));
        EXPECT_EQ(shelf->actions().size(), 6);
        EXPECT_EQ(shelf->draggedFileSummary(), QStringLiteral("2 item(s)"));
        EXPECT_EQ(focusWindow(), focusBefore);
        drag.moveTo(QPoint(900, 900));
        drag.release();
    }
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 2000));
    EXPECT_FALSE(shelf->isVisible());
}

TEST_F(DropShelfDragOnDesktop, AFileOfUnknownTypeDroppedOnCopyToClipboardLandsThere)
{
    const QUrl blob = fixture.unknownFile(QStringLiteral("blob"));
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"), uriList({blob})});
        drag.moveTo(QPoint(900, 500));
        ASSERT_TRUE(waitUntil([&] { return onScreen() && tile(QStringLiteral("action.clipboard")); }, 5000));
        DropShelfTileView* copy = tile(QStringLiteral("action.clipboard"));
        ASSERT_TRUE(waitUntil([&] { return settledAtTop(shelf->panel()->size()); }));
        drag.moveTo(centreOf(*copy));
        ASSERT_TRUE(waitUntil([&] { return copy->isTargeted(); }, 5000));
        EXPECT_EQ(shelf->activeTileTargetedCount(), 1);
        drag.release();
    }
    // xclip asks us for the data: the event loop runs while it reads.
    EXPECT_TRUE(waitUntil([&] {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("text/uri-list")});
        waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 3000);
        return QString::fromUtf8(xclip.readAllStandardOutput()).contains(QString::fromUtf8(blob.toEncoded()));
    }, 5000));
}

TEST_F(DropShelfDragOnDesktop, TextAndASwitchedOffShelfShowNothingButThePreviewDoes)
{
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/plain"), QStringLiteral("hello")});
        drag.moveTo(QPoint(900, 500));
        EXPECT_TRUE(holdsFor(2000, [&] { return !onScreen(); }));
    }
    fixture.lifecycle.setScreenDropShelfEnabled(false);
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"),
                              uriList({fixture.image(QStringLiteral("a.png"))})});
        drag.moveTo(QPoint(900, 500));
        EXPECT_TRUE(holdsFor(2000, [&] { return !onScreen(); }));
    }

    // The preview: four tiles, closed by Escape.
    shelf->showPreview();
    ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(568, 164)); }, 5000))
        << panelGeometry().width() << "x" << panelGeometry().height();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 3000));

    // A click on its third tile opens that tool without files.
    const int opens = fixture.windowOpens;
    shelf->showPreview();
    ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(568, 164)); }, 5000));
    DropShelfTileView* third = view()->tiles().at(2);
    ASSERT_EQ(third->action().id(), QStringLiteral("tool.images.convert"));
    movePointer(centreOf(*third));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 3000));
    EXPECT_TRUE(waitUntil([&] { return fixture.windowOpens == opens + 1; }));
    EXPECT_EQ(fixture.nav.selection(), SidebarSelection::tool(QStringLiteral("images.convert")));
}
