// The scrolling capture end to end on a private desktop: the real program,
// started by its hot key over another application's long page, auto-scrolls
// the page to its bottom with XTest and puts the whole page on the clipboard;
// a second session is cancelled by Escape typed into the page's window.
#include "ScrollPageProcess.h"
#include "ScrollingTestPage.h"

#include "platform/x11/X11HotKeyKeymap.h"
#include "recording/overlay/OtherApplication.h"
#include "services/hotkeys/HotKeyDesktop.h"
#include "shell/home/AccessibilityProbe.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ScrollingCaptureDesktopTestFile {

namespace {

using Node = AccessibilityProbe::Node;

const QString reachedBottom = QStringLiteral("Reached bottom — click Done");

// True once another client can no longer grab Super+Shift+S: Brimora holds it.
bool scrollingKeyHeld()
{
    return OtherXClient().keyHeldElsewhere('s', XCB_MOD_MASK_SHIFT, OtherXClient::MappedModifier::super);
}

QSet<quint32> visibleWindows(qint64 pid)
{
    const QStringList ids =
        desktop::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(pid)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QSet<quint32> windows;
    for (const QString& id : ids)
        windows.insert(id.toUInt());
    return windows;
}

QByteArray clipboard(const QString& type)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                 QStringLiteral("-o")});
    if (!xclip.waitForFinished(10000) || xclip.exitCode() != 0)
        return {};
    return xclip.readAllStandardOutput();
}

class ScrollingCaptureOnDesktop : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    const QString busName = QStringLiteral("scrolling-capture-a11y");
    std::optional<QDBusConnection> a11yBus_;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        home.setSetting(QStringLiteral("brimora.startMinimizedToMenuBar"), QStringLiteral("true"));
    }
    void TearDown() override
    {
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        a11yBus_.reset();
        QDBusConnection::disconnectFromBus(busName);
    }

    // Super+Shift+S, then a drag over exactly `area` in the selection overlay.
    void selectArea(const BrimoraProcess& app, const QRect& area)
    {
        const QSet<quint32> before = visibleWindows(app.pid());
        desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+s")});
        // The overlay is the new window over the whole area; the card of an earlier
        // capture may show up meanwhile and must not be taken for it.
        const auto overlayShown = [&] {
            const QSet<quint32> added = visibleWindows(app.pid()) - before;
            return std::any_of(added.begin(), added.end(),
                               [&](quint32 window) { return desktop::geometryOnRoot(window).contains(area); });
        };
        ASSERT_TRUE(waitUntil(overlayShown)) << "no selection overlay";
        const auto n = [](int v) { return QString::number(v); };
        const QPoint to = area.topLeft() + QPoint(area.width(), area.height());
        desktop::xdotool({QStringLiteral("mousemove"), n(area.x()), n(area.y()), QStringLiteral("mousedown"),
                          QStringLiteral("1"), QStringLiteral("mousemove"), n(area.center().x()),
                          n(area.center().y()), QStringLiteral("mousemove"), n(to.x()), n(to.y()),
                          QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    // A showing node of that role and name in the program's tree.
    static std::optional<Node> findNode(const AccessibilityProbe& a11y, qint64 pid, const QString& role,
                                        const QString& name)
    {
        const auto tree = a11y.tree(pid);
        if (!tree)
            return std::nullopt;
        const auto nodes =
            AccessibilityProbe::find(*tree, [&](const Node& n) { return n.showing && n.role == role && n.name == name; });
        return nodes.isEmpty() ? std::nullopt : std::optional<Node>(*nodes.first());
    }
    static std::optional<Node> waitForNode(const AccessibilityProbe& a11y, qint64 pid, const QString& role,
                                           const QString& name, int timeoutMs = 20000)
    {
        std::optional<Node> found;
        waitUntil([&] { return (found = findNode(a11y, pid, role, name)).has_value(); }, timeoutMs);
        return found;
    }
    // What a screen reader says of the HUD's status label: its name is "Status", the status its description.
    QString statusText(const AccessibilityProbe& a11y, qint64 pid)
    {
        const std::optional<Node> label = findNode(a11y, pid, QStringLiteral("label"), QStringLiteral("Status"));
        if (!label)
            return {};
        if (!a11yBus_) {
            const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                QStringLiteral("GetAddress")));
            if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
                return {};
            a11yBus_ = QDBusConnection::connectToBus(address.arguments().first().toString(), busName);
        }
        QDBusMessage get = QDBusMessage::createMethodCall(label->service, label->path,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get.setArguments({QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Description")});
        const QDBusMessage reply = a11yBus_->call(get, QDBus::Block, 2000);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                 ? reply.arguments().first().value<QDBusVariant>().variant().toString()
                 : QString();
    }
    // The showing labels and buttons, for a failure's message.
    static std::string shownControls(const AccessibilityProbe& a11y, qint64 pid)
    {
        const auto tree = a11y.tree(pid);
        if (!tree)
            return "no accessibility tree";
        QStringList shown;
        for (const Node* node : AccessibilityProbe::find(*tree, [](const Node& n) {
                 return n.showing && (n.role == QStringLiteral("label") || n.role == QStringLiteral("push button"));
             }))
            shown.append(node->role + QStringLiteral(" \"") + node->name + QLatin1Char('"'));
        return shown.join(QStringLiteral(", ")).toStdString();
    }
};

} // namespace

TEST_F(ScrollingCaptureOnDesktop, AutoScrollTakesTheWholePageAndEscapeInThePageCancelsTheNextSession)
{
    ScrollPageProcess page;
    const quint32 pageWindow = page.waitUntilShown();
    ASSERT_NE(pageWindow, 0u) << "the page did not show";
    const QRect viewport = desktop::geometryOnRoot(pageWindow);
    ASSERT_EQ(viewport.size(), QSize(1200, 700));

    BrimoraProcess app(home);
    app.start();
    ASSERT_TRUE(waitUntil(scrollingKeyHeld, 20000)) << "Brimora did not take Super+Shift+S";
    AccessibilityProbe a11y;
    ASSERT_TRUE(a11y.connected());

    selectArea(app, viewport);
    const auto autoScroll = waitForNode(a11y, app.pid(), QStringLiteral("push button"), QStringLiteral("Auto-Scroll"));
    ASSERT_TRUE(autoScroll) << "no HUD with an Auto-Scroll button";
    ASSERT_TRUE(a11y.press(*autoScroll));
    // 5300 rows at two wheel clicks (120 rows) a frame, then five frames that no longer move.
    QString status;
    ASSERT_TRUE(waitUntil([&] { return (status = statusText(a11y, app.pid())) == reachedBottom; }, 90000))
        << "auto-scroll did not reach the bottom: \"" << status.toStdString() << "\"; shown: "
        << shownControls(a11y, app.pid());
    const auto done = findNode(a11y, app.pid(), QStringLiteral("push button"), QStringLiteral("Done"));
    ASSERT_TRUE(done);
    ASSERT_TRUE(a11y.press(*done));

    ASSERT_TRUE(waitUntil([] { return clipboard(QStringLiteral("TARGETS")).contains("image/png"); }, 30000));
    const QImage copied = QImage::fromData(clipboard(QStringLiteral("image/png")), "PNG");
    const QImage expected = ScrollingTestPage::make(1200, 6000);
    ASSERT_EQ(copied.size(), expected.size());
    EXPECT_EQ(ScrollingTestPage::differingRows(copied.convertToFormat(QImage::Format_RGB32), expected), QString());

    // A second session, cancelled by Escape typed while the page has the keyboard.
    ASSERT_TRUE(waitUntil([&] {
        return !findNode(a11y, app.pid(), QStringLiteral("push button"), QStringLiteral("Auto-Scroll"));
    })) << "the first HUD did not go";
    selectArea(app, viewport.adjusted(0, 0, 0, -200));
    ASSERT_TRUE(waitForNode(a11y, app.pid(), QStringLiteral("push button"), QStringLiteral("Cancel")))
        << "the second session did not start";
    quint32 focused = 0;
    ASSERT_TRUE(desktop::activateFoundWindow({QStringLiteral("--name"), QStringLiteral("^Scroll Page$")}, focused));
    ASSERT_EQ(focused, pageWindow);
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] {
        return !findNode(a11y, app.pid(), QStringLiteral("push button"), QStringLiteral("Cancel"));
    })) << "Escape in the page did not cancel the session";
    EXPECT_EQ(QImage::fromData(clipboard(QStringLiteral("image/png")), "PNG").size(), expected.size())
        << "a cancelled session leaves the clipboard alone";
}

} // namespace ScrollingCaptureDesktopTestFile
