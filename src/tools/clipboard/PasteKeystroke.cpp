#include "tools/clipboard/PasteKeystroke.h"

#include "platform/SyntheticInput.h"
#include "platform/Workspace.h"
#include "platform/linux/ProcessStat.h"
#include "platform/x11/X11LayoutKeyCodes.h"

#include <QTimer>

PasteKeystroke::PasteKeystroke(Plan plan, SyntheticInput& input, Workspace& workspace, QObject* parent)
    : QObject(parent), plan_(plan), input_(input), workspace_(workspace)
{
}

std::optional<quint64> PasteKeystroke::startTicksOf(qint32 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const auto stat = ProcessStats::read(QStringLiteral("/proc"), pid);
    return stat ? std::optional<quint64>(stat->startTicks) : std::nullopt;
}

void PasteKeystroke::start()
{
    QTimer::singleShot(plan_.initialDelayMs, Qt::PreciseTimer, this, &PasteKeystroke::look);
}

bool PasteKeystroke::targetInFront()
{
    if (!plan_.target)
        return true;
    return workspace_.frontmostApplicationPID() == plan_.target->pid
           && startTicksOf(plan_.target->pid) == plan_.target->startTicks;
}

void PasteKeystroke::look()
{
    // The hot key that started the paste may still be down after its modifiers
    // are up (releases come in any order), and its grab would take the keystroke.
    const SyntheticInput::HeldKeys held = input_.heldKeys();
    const bool keysUp = (held.modifiers & plan_.modifiersToWaitFor) == 0 && !held.otherKey;
    const bool inFront = targetInFront();
    if (keysUp && inFront) {
        post();
        return;
    }
    if (polls_ < maxPolls) {
        ++polls_;
        QTimer::singleShot(pollIntervalMs, Qt::PreciseTimer, this, &PasteKeystroke::look);
        return;
    }
    // Held keys stop waiting after the last look; another application in front never does.
    if (inFront)
        post();
    else
        Q_EMIT finished(false);
}

void PasteKeystroke::post()
{
    const bool posted = input_.postKeyStroke(currentLayoutKeyCodes().v, SyntheticInput::commandKey);
    Q_EMIT finished(posted);
}
