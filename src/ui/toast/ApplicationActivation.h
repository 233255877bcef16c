#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Brings Brimora to the front the way a click on its window would: the
// most recently active of its visible top-level windows is raised and
// activated. Remembers activations from the moment it is made.
class ApplicationActivation : public QObject {
    Q_OBJECT
public:
    explicit ApplicationActivation(QObject* parent = nullptr);

    // The window activate() would bring forward; none when no window of ours is on screen.
    QWidget* target() const;
    void activate();

private:
    void noteFocusWindow(QWindow* window);

    // Most recent first.
    QList<QPointer<QWidget>> recent_;
};
