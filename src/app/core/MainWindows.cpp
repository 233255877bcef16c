/*
 * Sorts the application's top-level widgets by window type, flags and class name, and brings one
 * of them forward. The candidates also include hidden and minimized windows, which is how
 * activateMainWindow can restore one.
 */
#include "app/core/MainWindows.h"

#include <QApplication>
#include <QWidget>

namespace MainWindows {

bool isOrdinaryWindow(const QWidget* w)
{
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !w->windowFlags().testFlag(Qt::BypassWindowManagerHint)
        && !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

bool isTrayWindow(const QWidget* window)
{
    // The match is by case-sensitive substring, so renaming a window class can change how it is
    // sorted.
    const QString className = QString::fromLatin1(window->metaObject()->className());
    return className.contains(QLatin1String("StatusBar")) || className.contains(QLatin1String("MenuBar"))
        || className.contains(QLatin1String("SystemTray"));
}

bool isSystemWindow(const QWidget* window)
{
    return isTrayWindow(window) || QString::fromLatin1(window->metaObject()->className()).contains(QLatin1String("Settings"));
}

QList<QWidget*> candidates()
{
    QList<QWidget*> result;
    if (!qApp)
        return result;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (isOrdinaryWindow(w) && !isSystemWindow(w))
            result.append(w);
    }
    return result;
}

bool hasVisibleWindows()
{
    if (!qApp)
        return false;
    const QList<QWidget*> all = QApplication::topLevelWidgets();
    return std::any_of(all.begin(), all.end(), [](const QWidget* w) {
        // A settings window counts here, although candidates() leaves it out.
        return isOrdinaryWindow(w) && !isTrayWindow(w) && w->isVisible() && !w->isMinimized();
    });
}

} // namespace MainWindows

void activateMainWindow()
{
    if (!qApp)
        return;
    const QList<QWidget*> windows = MainWindows::candidates();
    if (windows.isEmpty())
        return;
    // The first candidate is the fallback; an object name containing "main" takes precedence.
    QWidget* target = windows.first();
    for (QWidget* w : windows) {
        if (w->objectName().contains(QLatin1String("main"))) {
            target = w;
            break;
        }
    }
    // A window already showing skips both calls, so a maximized one keeps its size.
    if (target->isMinimized())
        target->showNormal();
    else if (!target->isVisible())
        target->show();
    target->raise();
    target->activateWindow();
}
