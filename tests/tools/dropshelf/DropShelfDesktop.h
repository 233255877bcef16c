#pragma once

// The shelf on a real desktop (Xvfb + openbox): a started controller of the
// test's own while another application has the focus, and file drags from
// another X client moved through XTest.
#include "recording/overlay/OtherApplication.h"
#include "tools/dropshelf/DropShelfFixture.h"

#include "support/TestPointer.h"
#include "support/X11Probe.h"
#include "tools/dropshelf/views/DropShelfTileView.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "tools/dropshelf/views/ScreenDropShelfView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QProcess>

#include <functional>
#include <gtest/gtest.h>

// A drag from brimora_drag_source, pressed and moved in steps by the test.
class OtherClientDrag {
public:
    explicit OtherClientDrag(const QStringList& data)
    {
        source_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_drag_source"),
                      QStringList{QStringLiteral("--at"), QStringLiteral("80,80")} + data);
        EXPECT_TRUE(line("ready")) << source_.readAllStandardError().constData();
        desktop::movePointer(QPoint(140, 140));
        desktop::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        EXPECT_TRUE(line("dragging"));
    }
    ~OtherClientDrag()
    {
        if (!released_)
            release();
        // The source ends its drag as soon as it sends the drop; the target reads
        // the data after, and would find no owner if the source quit first.
        if (dropped_) {
            EXPECT_TRUE(line("served")) << "the target never read the dropped data";
        }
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
    // Holds the pointer at target, a pixel back and forth as a hand does, with
    // events served, until condition holds. A source sends its next position
    // only on a motion after the target answered the last one, so the steps of
    // moveTo, made while this process served nothing, may have left the target
    // with the first position inside it.
    bool hoverUntil(QPoint target, const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        int step = 0;
        return waitUntil([&] {
            pointer_.move(target + QPoint(step++ % 2, 0));
            return condition();
        }, timeoutMs);
    }
    void release()
    {
        released_ = true;
        desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QByteArray result;
        if (line("result ", &result))
            dropped_ = result.toInt() != Qt::IgnoreAction;
    }

private:
    // Waits for the source's next line that starts with prefix; what follows it goes to rest.
    bool line(const QByteArray& prefix, QByteArray* rest = nullptr)
    {
        return waitUntil([&] {
            while (source_.canReadLine()) {
                const QByteArray read = source_.readLine().trimmed();
                if (read.startsWith(prefix)) {
                    if (rest)
                        *rest = read.mid(prefix.size());
                    return true;
                }
            }
            return false;
        }, 15000);
    }

    QProcess source_;
    TestPointer pointer_;
    bool released_ = false;
    bool dropped_ = false;
};

inline QString uriList(const QList<QUrl>& files)
{
    QStringList lines;
    for (const QUrl& file : files)
        lines << QString::fromUtf8(file.toEncoded());
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A started shelf of the test's own and what the X server says of its panel.
struct DesktopShelf {
    X11Probe x11;
    DropShelfFixture fixture;
    std::unique_ptr<ScreenDropShelfController> shelf;

    DesktopShelf() : shelf(std::make_unique<ScreenDropShelfController>(fixture.services())) { shelf->start(); }

    quint32 panelWindow() const { return shelf->placement().panel() ? quint32(shelf->placement().panel()->winId()) : 0; }
    bool onScreen() const { return panelWindow() != 0 && x11.isViewable(panelWindow()); }
    QRect panelGeometry() const { return desktop::geometryOnRoot(panelWindow()); }
    ScreenDropShelfView* view() const
    {
        return shelf->placement().panel() ? qobject_cast<ScreenDropShelfView*>(shelf->placement().panel()->contentView()) : nullptr;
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
        const QRect area = desktop::workArea();
        const QRect g = panelGeometry();
        return onScreen() && g.size() == size && g.y() == area.y() + 12
            && std::abs(g.center().x() - area.center().x()) <= 1;
    }
};

// The shelf while another application has the focus.
class DropShelfOnDesktop : public ::testing::Test, protected DesktopShelf {
protected:
    desktop::XevWitness other{QStringLiteral("brimora-shelf-drag-other"), QStringLiteral("500x300+700+600")};

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(other.bringToFront());
        desktop::movePointer(desktop::geometryOnRoot(other.window()).center());
    }
};
