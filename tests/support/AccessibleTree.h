#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// What an assistive technology finds under a widget, read in-process through
// QAccessible as the desktop's accessibility bridge reads it.
namespace accessible {

struct Control {
    QAccessibleInterface* interface = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QObject* object = nullptr;
    // "ClassName 'tooltip' in Parent > Grandparent", for a failure's message.
    QString where() const
    {
        QStringList chain;
        for (QObject* o = object ? object->parent() : nullptr; o && chain.size() < 4; o = o->parent())
            chain.append(QString::fromLatin1(o->metaObject()->className()));
        const auto* widget = qobject_cast<QWidget*>(object);
        return QStringLiteral("%1%2 in %3")
            .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"),
                 widget && !widget->toolTip().isEmpty() ? QStringLiteral(" '%1'").arg(widget->toolTip()) : QString(),
                 chain.join(QStringLiteral(" > ")));
    }
};

inline bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// Every node under root that is on show (not invisible, not off screen).
inline void walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit)
{
    if (!node || !node->isValid() || node->state().invisible)
        return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), visit);
}

// The buttons, check boxes, radio buttons and tabs on show under root.
inline QList<Control> showingControls(QWidget* root)
{
    QList<Control> found;
    walk(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface* node) {
        if (isControl(node->role()))
            found.append({node, node->role(), node->text(QAccessible::Name), node->object()});
    });
    return found;
}

// Where each control on show under root that has no name is.
inline QStringList unnamedControls(QWidget* root)
{
    QStringList unnamed;
    for (const Control& control : showingControls(root)) {
        if (control.name.trimmed().isEmpty())
            unnamed.append(control.where());
    }
    return unnamed;
}

// The control on show under root with exactly that name.
inline QAccessibleInterface* named(QWidget* root, const QString& name)
{
    for (const Control& control : showingControls(root)) {
        if (control.name == name)
            return control.interface;
    }
    return nullptr;
}

// Does the control's default action, as a screen reader's "activate" does.
inline bool activate(QAccessibleInterface* control)
{
    QAccessibleActionInterface* actions = control ? control->actionInterface() : nullptr;
    if (!actions || actions->actionNames().isEmpty())
        return false;
    actions->doAction(actions->actionNames().first());
    return true;
}

} // namespace accessible
