/*
 * Counts the shell's widgets and writes the result to a file whenever the content changes or the
 * window is shown or hidden. Every trigger only starts a zero-length single-shot timer, and the
 * timer does the writing. A burst of changes within one turn of the event loop thus gives one
 * write, made after the shell has settled.
 */
#include "shell/window/ShellProbe.h"

#include "platform/AtomicFileWrite.h"
#include "shell/palette/CommandPaletteModal.h"
#include "shell/window/AppShell.h"
#include "shell/window/StudioSidebar.h"

#include <QApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Widgets on their way out (themselves or inside one) no longer count.
bool isLive(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(AppShell::discardedProperty).toBool())
            return false;
    }
    return true;
}

} // namespace

// The shell is the parent, so the probe dies with it. The event filter goes on the window the
// shell is in at this moment, so the shell must already be placed in its final window. The last
// start() gives a first census without waiting for a change.
ShellProbe::ShellProbe(AppShell& shell, QString path) : QObject(&shell), shell_(shell), path_(std::move(path))
{
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &ShellProbe::write);
    connect(&shell_, &AppShell::contentChanged, &pending_, qOverload<>(&QTimer::start));
    shell_.window()->installEventFilter(this);
    pending_.start();
}

QByteArray ShellProbe::census() const
{
    int sidebars = 0;
    int toolPages = 0;
    int palettes = 0;
    // allWidgets() spans the whole process, not just the shell's children, so a sidebar or page
    // left behind without a parent still shows up in the counts.
    for (const QWidget* widget : QApplication::allWidgets()) {
        if (!isLive(widget))
            continue;
        // Each comparison adds 0 or 1. Tool pages have no common class to test for here, so they
        // are known by carrying the identity property, whatever its value.
        sidebars += qobject_cast<const StudioSidebar*>(widget) != nullptr;
        palettes += qobject_cast<const CommandPaletteModal*>(widget) != nullptr;
        toolPages += widget->property(AppShell::toolPageProperty).isValid();
    }
    const QJsonObject census{
        {QStringLiteral("sequence"), sequence_},
        {QStringLiteral("shown"), shell_.window()->isVisible()},
        {QStringLiteral("content"), shell_.hasContent()},
        {QStringLiteral("sidebars"), sidebars},
        {QStringLiteral("toolPages"), toolPages},
        {QStringLiteral("palettes"), palettes},
        {QStringLiteral("identity"), shell_.detailIdentity()},
        {QStringLiteral("pageBuilds"), shell_.pageBuildCount()},
    };
    return QJsonDocument(census).toJson(QJsonDocument::Compact);
}

void ShellProbe::write()
{
    // Raised before the census is taken, so the first file says 1 and a reader can tell a new
    // census from an old one with equal counts. A failed write is ignored but still uses up its
    // number.
    ++sequence_;
    (void)writeFileAtomically(path_, census());
}

bool ShellProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == shell_.window() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        pending_.start();
    // Never consumes the event: the window must still handle its own show and hide.
    return false;
}
