#pragma once

#include "screenshot/studio/StudioKeyCommands.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// The page's keyboard commands: an application event filter, alive while the
// page is shown, that looks only at key events meant for the window hosting
// the page. A key it takes has its ShortcutOverride accepted and its KeyPress
// consumed, so no other shortcut or widget sees it; it acts once, on the press.
class StudioKeyMonitor : public QObject {
    Q_OBJECT
public:
    // The page's state when a key comes, and what runs a command.
    using State = std::function<StudioKeyState()>;
    using Run = std::function<void(const StudioKeyAction&)>;

    StudioKeyMonitor(QWidget* page, State state, Run run, QObject* parent = nullptr);
    ~StudioKeyMonitor() override;

    // The key as the commands read it.
    static StudioKeyPress keyPress(const QKeyEvent& event);
    // A focused editable text field, editor, spin box or editable combo box.
    static bool isTextResponder(const QWidget* focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isForPageWindow(QObject* watched) const;

    QPointer<QWidget> page_;
    State state_;
    Run run_;
};
