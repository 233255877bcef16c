/*
 * Reads another process's widget tree over the accessibility bus by blocking D-Bus calls. The
 * constructor asks the session bus for that bus's address and opens a private connection to it.
 * tree() finds the connection owned by a pid, and read() copies its nodes recursively into plain
 * Node values. The searches (collect, holderOf, shownNamed) run on that snapshot, while press,
 * text, description, value and extents go back to the program through the node's service and path.
 * The wait methods take a fresh snapshot on each poll, so a Node tells how things stood when it
 * was read, not how they stand now.
 */
#include "AccessibilityProbe.h"

#include "support/TempHome.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QUuid>

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// The bound on a single D-Bus call, not on a whole tree read, which makes several calls for each
// node.
constexpr int timeoutMs = 2000;
// Ends the recursion in read() even if a program's children lead back to an ancestor.
constexpr int maximumDepth = 40;
// This and the next are bit positions in the AT-SPI state set, not masks; read() shifts 1 by them.
constexpr quint32 stateChecked = 4;
constexpr quint32 stateShowing = 25;

// The reply's values; none for an error (a program still setting up its tree answers with one).
QList<QVariant> call(const QDBusConnection& bus, const QString& service, const QString& path,
                     const QString& interface, const QString& method, const QList<QVariant>& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    // An error message carries arguments too (its text), so the type is checked before they are
    // passed on. A method that returns nothing would also give an empty list here, so emptiness
    // means failure only for methods that have a result.
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QList<QVariant>{};
}

} // namespace

AccessibilityProbe::AccessibilityProbe()
{
    const QList<QVariant> address = call(QDBusConnection::sessionBus(), QStringLiteral("org.a11y.Bus"),
                                         QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                         QStringLiteral("GetAddress"));
    // Without an address, bus_ and connectionName_ both stay empty, connected() is false and the
    // destructor has nothing to close.
    if (address.isEmpty())
        return;
    // Qt hands back the existing connection when a name is reused, so a fresh UUID gives each
    // probe its own, and closing one leaves the others open.
    connectionName_ = QStringLiteral("a11y-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bus_ = QDBusConnection::connectToBus(address.first().toString(), connectionName_);
}

AccessibilityProbe::~AccessibilityProbe()
{
    // Our own handle goes first: Qt keeps the connection open as long as a QDBusConnection still
    // refers to it.
    bus_.reset();
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
}

bool AccessibilityProbe::press(const Node& node) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Action"),
                                                          QStringLiteral("DoAction"));
    // The index of the first action. True means a reply came instead of an error; the reply's own
    // content is not looked at.
    message.setArguments({0});
    return connected() && bus_->call(message, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

std::optional<QString> AccessibilityProbe::text(const Node& node) const
{
    if (!connected())
        return std::nullopt;
    // From the first character to the end (-1).
    const QList<QVariant> reply = call(*bus_, node.service, node.path, QStringLiteral("org.a11y.atspi.Text"),
                                       QStringLiteral("GetText"), {0, -1});
    // None is kept apart from an empty string, which is what a field that exists but holds nothing
    // gives.
    if (reply.isEmpty())
        return std::nullopt;
    return reply.first().toString();
}

QString AccessibilityProbe::description(const Node& node) const
{
    if (!connected())
        return {};
    const QList<QVariant> reply = call(*bus_, node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("Get"), {accessibleInterface, QStringLiteral("Description")});
    // Properties.Get wraps its result in a D-Bus variant, hence the double unwrapping. A failed
    // call and an empty description both give an empty string.
    return reply.isEmpty() ? QString() : reply.first().value<QDBusVariant>().variant().toString();
}

std::optional<AccessibilityProbe::Value> AccessibilityProbe::value(const Node& node) const
{
    if (!connected())
        return std::nullopt;
    // Reads one property as a number; none when the call fails or the content does not convert to
    // a double.
    auto property = [&](const QString& name) -> std::optional<double> {
        const QList<QVariant> reply = call(*bus_, node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                           QStringLiteral("Get"), {QStringLiteral("org.a11y.atspi.Value"), name});
        if (reply.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double number = reply.first().value<QDBusVariant>().variant().toDouble(&ok);
        return ok ? std::optional(number) : std::nullopt;
    };
    const auto minimum = property(QStringLiteral("MinimumValue"));
    const auto maximum = property(QStringLiteral("MaximumValue"));
    const auto current = property(QStringLiteral("CurrentValue"));
    // All three or nothing: a slider from 0 to 100 at 40 gives {0, 100, 40}, but if any one of
    // them is missing no half-filled range gets out.
    if (!minimum || !maximum || !current)
        return std::nullopt;
    return Value{*minimum, *maximum, *current};
}

std::optional<QRect> AccessibilityProbe::extents(const Node& node) const
{
    if (!connected())
        return std::nullopt;
    // Coordinate type 0: the screen's.
    const QList<QVariant> reply = call(*bus_, node.service, node.path, QStringLiteral("org.a11y.atspi.Component"),
                                       QStringLiteral("GetExtents"), {QVariant::fromValue(quint32(0))});
    if (reply.isEmpty())
        return std::nullopt;
    int x = 0, y = 0, width = 0, height = 0;
    // Const picks QDBusArgument's reading overloads of beginStructure and endStructure; on a
    // non-const object the same names start writing.
    const QDBusArgument box = reply.first().value<QDBusArgument>();
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return QRect(x, y, width, height);
}

std::optional<AccessibilityProbe::Node> AccessibilityProbe::tree(qint64 pid) const
{
    if (!connected())
        return std::nullopt;
    const QList<QVariant> names = call(*bus_, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    if (names.isEmpty())
        return std::nullopt;
    for (const QString& name : names.first().toStringList()) {
        // Unique names start with a colon. Well-known names are further names for the same
        // connections, so skipping them avoids asking about a program twice.
        if (!name.startsWith(QLatin1Char(':')))
            continue;
        const QList<QVariant> owner = call(*bus_, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
                                           QStringLiteral("org.freedesktop.DBus"),
                                           QStringLiteral("GetConnectionUnixProcessID"), {name});
        // A connection may have closed since the names were listed; its error reply is passed over
        // like a foreign pid.
        if (owner.isEmpty() || qint64(owner.first().toUInt()) != pid)
            continue;
        // Until the program has published its tree, there is nothing to read.
        if (call(*bus_, name, rootPath, accessibleInterface, QStringLiteral("GetRoleName")).isEmpty())
            return std::nullopt;
        return read(name, rootPath, 0);
    }
    return std::nullopt;
}

AccessibilityProbe::Node AccessibilityProbe::read(const QString& service, const QString& path, int depth) const
{
    // Each field keeps this default when its call fails, so a widget that vanishes during the read
    // leaves a sparse node instead of ending the whole read.
    Node node{service, path, {}, {}, false, false, {}};
    const QList<QVariant> name = call(*bus_, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                      QStringLiteral("Get"), {accessibleInterface, QStringLiteral("Name")});
    if (!name.isEmpty())
        node.name = name.first().value<QDBusVariant>().variant().toString();
    const QList<QVariant> role = call(*bus_, service, path, accessibleInterface, QStringLiteral("GetRoleName"));
    if (!role.isEmpty())
        node.role = role.first().toString();
    const QList<QVariant> state = call(*bus_, service, path, accessibleInterface, QStringLiteral("GetState"));
    if (!state.isEmpty()) {
        QList<quint32> words;
        state.first().value<QDBusArgument>() >> words;
        // The states come as 32-bit words with the lowest bits first, so 25 and 4 are both in the
        // first word. A first word of 0x02000010 sets both showing and checked.
        node.showing = !words.isEmpty() && (words.first() & (1u << stateShowing));
        node.checked = !words.isEmpty() && (words.first() & (1u << stateChecked));
    }
    // The root is depth 0, so a node at depth 40 is still returned with its name, role and states,
    // but without children.
    if (depth >= maximumDepth)
        return node;
    const QList<QVariant> children = call(*bus_, service, path, accessibleInterface, QStringLiteral("GetChildren"));
    if (children.isEmpty())
        return node;
    // The reply is an array of (service, path) pairs. Each structure must be closed before the
    // next is opened, and const again selects the reading calls.
    const QDBusArgument list = children.first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString childService;
        QDBusObjectPath childPath;
        list.beginStructure();
        list >> childService >> childPath;
        list.endStructure();
        // The child's own service is passed on, since the pair names it and it need not be the
        // parent's.
        node.children.append(read(childService, childPath.path(), depth + 1));
    }
    list.endArray();
    return node;
}

void AccessibilityProbe::collect(const Node& node, const std::function<bool(const Node&)>& test,
                                 QList<const Node*>& found)
{
    // The node comes before its children, so the first hit is the outermost on its branch, and
    // root itself can match. The pointers lead into the caller's tree and hold only while that
    // tree lives unchanged.
    if (test(node))
        found.append(&node);
    for (const Node& child : node.children)
        collect(child, test, found);
}

const AccessibilityProbe::Node* AccessibilityProbe::holderOf(const Node& root, const QString& role,
                                                              const QString& name)
{
    // Tests the children but yields their parent, so that a caller who knows a title can reach its
    // siblings, such as the buttons beside it. The parent itself need not be showing.
    const QList<const Node*> holders = find(root, [&](const Node& n) {
        return std::any_of(n.children.begin(), n.children.end(), [&](const Node& child) {
            return child.showing && child.role == role && child.name == name;
        });
    });
    return holders.isEmpty() ? nullptr : holders.first();
}

std::optional<AccessibilityProbe::Node> AccessibilityProbe::waitForShowing(qint64 pid,
                                                                           const std::function<bool(const Node&)>& test,
                                                                           std::optional<Node>& lastTree,
                                                                           int timeoutMs) const
{
    std::optional<Node> found;
    waitUntil([&] {
        // Overwritten on each poll, also with none when the program cannot be read, so after a
        // timeout it holds the outcome of the last attempt.
        lastTree = tree(pid);
        if (!lastTree)
            return false;
        const auto hits = find(*lastTree, [&](const Node& n) { return n.showing && test(n); });
        // Copied with its subtree, because the hits point into lastTree, which belongs to the
        // caller.
        if (!hits.isEmpty())
            found = *hits.first();
        return found.has_value();
    }, timeoutMs);
    return found;
}

std::optional<AccessibilityProbe::Node> AccessibilityProbe::waitForNames(qint64 pid, const QStringList& names,
                                                                         int timeoutMs) const
{
    std::optional<Node> last;
    const bool shown = waitUntil([&] {
        last = tree(pid);
        // The names must all show in one and the same snapshot. With an empty list, the first tree
        // that can be read is enough.
        return last && std::all_of(names.begin(), names.end(), [&](const QString& n) { return shownNamed(*last, n); });
    }, timeoutMs);
    return shown ? last : std::nullopt;
}

bool AccessibilityProbe::someFieldHolds(qint64 pid, const QString& text) const
{
    const std::optional<Node> root = tree(pid);
    if (!root)
        return false;
    const QList<const Node*> fields =
        find(*root, [](const Node& n) { return n.showing && n.role == QStringLiteral("text"); });
    // The tree carries no field contents, so each field is asked now. A field without text gives
    // none, which equals no string, not even an empty one. The parameter hides the method, hence
    // this->.
    return std::any_of(fields.begin(), fields.end(), [&](const Node* n) { return this->text(*n) == text; });
}

QString AccessibilityProbe::shownNames(qint64 pid) const
{
    const std::optional<Node> root = tree(pid);
    QStringList names;
    if (root)
        for (const Node* node : find(*root, [](const Node& n) { return n.showing && !n.name.isEmpty(); }))
            names.append(node->role + QLatin1Char(':') + node->name);
    // For example "label:Ready | push button:Cancel"; empty when there is no tree or nothing named
    // is showing.
    return names.join(QStringLiteral(" | "));
}

const AccessibilityProbe::Node* AccessibilityProbe::shownNamed(const Node& root, const QString& name)
{
    const QList<const Node*> found = find(root, [&](const Node& n) { return n.showing && n.name == name; });
    return found.isEmpty() ? nullptr : found.first();
}
