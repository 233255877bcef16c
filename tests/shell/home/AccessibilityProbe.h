#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

// Reads what a running program shows to assistive technologies: its widget
// tree on the desktop's accessibility bus, each node with its name, role and
// whether it is on screen. The program must publish it (Qt does with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
class AccessibilityProbe {
public:
    struct Node {
        QString service;
        QString path;
        QString name;
        QString role; // "push button", "label", "frame" …
        bool showing = false;
        bool checked = false; // a toggle or a selected tab
        QList<Node> children;
    };

    AccessibilityProbe();
    ~AccessibilityProbe();
    bool connected() const { return bus_.has_value() && bus_->isConnected(); }

    // Does the first action of a node (a button's press); true when it was answered.
    bool press(const Node& node) const;

    // The text a text field holds; none when the node has no text.
    std::optional<QString> text(const Node& node) const;

    // What a screen reader says after the name: for a widget, its tooltip.
    QString description(const Node& node) const;

    // A slider's or spin box's range and current value; none when the node has no value.
    struct Value {
        double minimum = 0;
        double maximum = 0;
        double current = 0;
    };
    std::optional<Value> value(const Node& node) const;

    // Where a node lies on the screen, in screen pixels.
    std::optional<QRect> extents(const Node& node) const;

    // The whole tree of the program whose process id is pid, if it is on the bus.
    std::optional<Node> tree(qint64 pid) const;

    // Reads pid's tree (the last one read is left in lastTree) until a showing
    // node passes the test, and gives that node.
    std::optional<Node> waitForShowing(qint64 pid, const std::function<bool(const Node&)>& test,
                                       std::optional<Node>& lastTree, int timeoutMs = 20000) const;

    // Reads pid's tree until a showing node bears each of the names; the last
    // tree read when they all show, none when the bound passed first.
    std::optional<Node> waitForNames(qint64 pid, const QStringList& names, int timeoutMs = 60000) const;
    // Whether a text field of pid on show holds exactly that text now.
    bool someFieldHolds(qint64 pid, const QString& text) const;
    // "role:name" of every named node on show, for a failure's message.
    QString shownNames(qint64 pid) const;

    // The first node on show under root with exactly that name.
    static const Node* shownNamed(const Node& root, const QString& name);
    // Every node under root, depth first, that passes the test.
    template <typename Test>
    static QList<const Node*> find(const Node& root, Test&& test)
    {
        QList<const Node*> found;
        collect(root, [&](const Node& n) { return test(n); }, found);
        return found;
    }
    // The node holding a showing child of that role and name (a window, a sheet …).
    static const Node* holderOf(const Node& root, const QString& role, const QString& name);

private:
    static void collect(const Node& node, const std::function<bool(const Node&)>& test, QList<const Node*>& found);
    Node read(const QString& service, const QString& path, int depth) const;

    std::optional<QDBusConnection> bus_;
    QString connectionName_;
};
