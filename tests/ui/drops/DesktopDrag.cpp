/*
 * Performs a real drag between two X clients by starting a helper process and moving the pointer
 * with xdotool. Lines the helper prints ("ready", "dragging", "action 1", "result") pace the
 * steps, so the button is pressed or released only after waiting for the stage before. Failed
 * expectations do not stop the sequence, so the button is released even when the target was never
 * reached.
 */
#include "ui/drops/DesktopDrag.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The assertion leaves only this helper; the caller goes on with its next step.
void xdotool(const QStringList& arguments) { ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0); }

} // namespace

int dragFromOtherClient(QPoint target, const QStringList& data, const DesktopDragWaits& waits)
{
    QProcess source;
    source.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_drag_source"),
                 QStringList{QStringLiteral("--at"), QStringLiteral("80,80")} + data);
    // Lines without the prefix are read and lost, so calls must follow the order in which the
    // helper prints.
    const auto readLine = [&](const QByteArray& prefix) -> std::optional<QByteArray> {
        std::optional<QByteArray> found;
        waitUntil([&] {
            while (source.canReadLine()) {
                const QByteArray line = source.readLine().trimmed();
                if (line.startsWith(prefix)) {
                    found = line;
                    return true;
                }
            }
            // A helper that has exited with nothing left to read ends the wait early, and the
            // result stays empty.
            return source.state() == QProcess::NotRunning && !source.canReadLine();
        }, 15000);
        return found;
    };
    EXPECT_TRUE(readLine("ready")) << source.readAllStandardError().constData();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("140"), QStringLiteral("140")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    EXPECT_TRUE(readLine("dragging"));
    xdotool({QStringLiteral("mousemove"), QString::number(target.x() - 30), QString::number(target.y() - 10)});
    xdotool({QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y())});
    EXPECT_TRUE(waitUntil(waits.entered, 15000)) << "the drag never reached the target";
    if (waits.targeted) {
        EXPECT_TRUE(waitUntil(waits.targeted));
        // An XDND source learns of acceptance from replies to its position messages, and this
        // small move prompts another.
        xdotool({QStringLiteral("mousemove"), QString::number(target.x() + 3), QString::number(target.y() + 2)});
        EXPECT_TRUE(readLine("action 1")) << "the source never saw the target accept";
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const std::optional<QByteArray> result = readLine("result");
    EXPECT_TRUE(result);
    // The source serves the data until the target has read it.
    if (waits.dropped) {
        EXPECT_TRUE(waitUntil(waits.dropped));
    }
    source.closeWriteChannel();
    EXPECT_TRUE(waitUntil([&] { return source.state() == QProcess::NotRunning; }));
    // Seven characters cover "result" and its separator, so "result 1" gives 1.
    return result ? result->mid(7).toInt() : -1;
}
