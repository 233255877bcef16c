/*
 * Listens to the whole application's events for as long as the object lives and picks out key
 * events that belong to the page's window. For each one it asks the page for its state, adds what
 * only the application knows (a modal window, the focused widget) and lets studioKeyAction decide.
 * A key that has a command is swallowed, and the command runs through the callback on the press
 * alone; other keys travel on untouched.
 */
#include "screenshot/studio/StudioKeyMonitor.h"

#include "services/hotkeys/KeyEventCode.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

StudioKeyMonitor::StudioKeyMonitor(QWidget* page, State state, Run run, QObject* parent)
    : QObject(parent), page_(page), state_(std::move(state)), run_(std::move(run))
{
    qApp->installEventFilter(this);
}

StudioKeyMonitor::~StudioKeyMonitor()
{
    qApp->removeEventFilter(this);
}

StudioKeyPress StudioKeyMonitor::keyPress(const QKeyEvent& event)
{
    // The keypad flag and the lock keys do not count.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return {macKeyCode(event), modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
            modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::MetaModifier)};
}

// The first matching type decides, so a read-only field returns false at once and the tool letters
// keep working while it has focus. A widget of no listed type is judged by its focus proxy,
// followed recursively until one matches or the chain ends.
bool StudioKeyMonitor::isTextResponder(const QWidget* focus)
{
    if (!focus)
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(focus))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(focus))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(focus))
        return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(focus))
        return combo->isEditable();
    // A text editor's viewport or a spin box's line edit has the focus proxy's role.
    return focus->focusProxy() && isTextResponder(focus->focusProxy());
}

// A key event reaches the native QWindow first and a widget afterwards, so both kinds of receiver
// are recognised. The guarded pointer turns null when the page is destroyed, and then nothing
// matches.
bool StudioKeyMonitor::isForPageWindow(QObject* watched) const
{
    if (!page_)
        return false;
    QWidget* window = page_->window();
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window() == window;
    if (auto* handle = qobject_cast<QWindow*>(watched))
        return handle == window->windowHandle();
    return false;
}

bool StudioKeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !isForPageWindow(watched))
        return false;
    StudioKeyState state = state_();
    // The page's own reason is kept and the modal window is added to it, while textResponder just
    // below is overwritten whatever the callback returned.
    state.keyboardTaken = state.keyboardTaken || QApplication::activeModalWidget() != nullptr;
    state.textResponder = isTextResponder(QApplication::focusWidget());
    // The cast holds for both accepted types, because Qt sends ShortcutOverride as a QKeyEvent
    // too.
    const StudioKeyAction action = studioKeyAction(keyPress(*static_cast<QKeyEvent*>(event)), state);
    if (!action.consumes())
        return false;
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of
    // firing a matching shortcut; that press then comes through this filter and runs the command.
    event->accept();
    // The window sees a press before its focus widget does: the first sighting acts.
    if (type == QEvent::KeyPress)
        run_(action);
    return true;
}
