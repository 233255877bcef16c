// Writing entries back to the clipboard, pasting them into the application
// used before, and the plain-text paste of whatever the clipboard holds.
#include "tools/clipboard/ClipboardManager.h"

#include "framework/PermissionProbe.h"
#include "imaging/CaptureMimeData.h"
#include "platform/SystemClipboard.h"
#include "platform/SyntheticInput.h"
#include "platform/Workspace.h"
#include "services/futures/ThenWhileAlive.h"
#include "tools/clipboard/ClipboardFloatingPanel.h"
#include "tools/clipboard/PlainTextPaste.h"

#include <QTimer>

namespace {

// The order is the preference: firstOf takes the first type of the list that was read, whatever
// order the owner offers them in.
const QStringList stringTypes{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING")};
const QStringList rtfTypes{QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};

// Targets that are no data: the owner's list, batch and time requests, and
// requests that make the owner act (DELETE drops the selection).
const QSet<QString>& nonDataTargets()
{
    static const QSet<QString> targets{
        QStringLiteral("TARGETS"),          QStringLiteral("MULTIPLE"),       QStringLiteral("TIMESTAMP"),
        QStringLiteral("SAVE_TARGETS"),     QStringLiteral("DELETE"),         QStringLiteral("INSERT_SELECTION"),
        QStringLiteral("INSERT_PROPERTY"),
    };
    return targets;
}

bool mayPostInput() { return permissionStatus(Permission::accessibility) == PermissionStatus::granted; }

// A target that was read but is empty still counts as found and gives an empty array; nullopt
// means that none of the types has data.
std::optional<QByteArray> firstOf(const ClipboardRead& read, const QStringList& types)
{
    for (const QString& type : types)
        if (read.data.contains(type))
            return read.data.value(type);
    return std::nullopt;
}

} // namespace

// Remembers the change count of our own write, so a later, different count shows that the
// clipboard has changed since. It also forgets the active image provider, which a caller must
// therefore set afterwards.
void ClipboardManager::setClipboard(QMimeData* data)
{
    activeClipboardProvider_ = nullptr;
    lastChangeCount_ = systemClipboard_.writeOwn(data);
}

void ClipboardManager::copyToClipboard(const ClipboardEntry& entry, bool plainText)
{
    const ClipboardContent& content = entry.content;
    if (const QString* text = content.asText()) {
        setClipboard(makeTextMimeData(*text, entry.formats, plainText));
    } else if (const QList<QUrl>* files = content.asFiles()) {
        setClipboard(makeFilesMimeData(*files));
    } else if (const auto bytes = imageBytes(entry)) {
        auto* data = new CaptureMimeData(*bytes);
        setClipboard(data);
        // Has to follow setClipboard, which resets this pointer.
        activeClipboardProvider_ = data;
    } else {
        // An unreadable blob leaves the clipboard empty rather than holding the last copy.
        setClipboard(new QMimeData);
    }
}

// The process id alone does not identify the application, since the system reuses ids. If id 4000
// was recorded with start ticks 900 and now belongs to a process with ticks 1500, nothing is
// activated or typed.
void ClipboardManager::pasteIntoPreviousApp()
{
    delete pasteSimulationTask_;
    if (!lastExternalAppPID_ || !lastExternalAppStartTicks_ || !input_)
        return;
    const qint32 pid = *lastExternalAppPID_;
    const auto app = workspace_.runningApplication(pid);
    if (!app || app->isTerminated || PasteKeystroke::startTicksOf(pid) != lastExternalAppStartTicks_)
        return;
    // Activation comes before the permission check, so the application still comes to the front
    // when no keystroke may be sent.
    workspace_.activate(pid);
    if (!mayPostInput())
        return;
    const PasteKeystroke::Plan plan{
        .initialDelayMs = pasteDelayMs,
        .modifiersToWaitFor = SyntheticInput::shiftKey | SyntheticInput::controlKey | SyntheticInput::optionKey
                              | SyntheticInput::commandKey,
        .target = PasteKeystroke::Target{pid, *lastExternalAppStartTicks_},
    };
    auto* task = new PasteKeystroke(plan, *input_, workspace_, this);
    pasteSimulationTask_ = task;
    connect(task, &PasteKeystroke::finished, this, [this, task](bool typed) {
        task->deleteLater();
        Q_EMIT pasteFinished(typed);
    });
    task->start();
}

// Starts a chain: history check, readForPlainText, preparePlainText, completePlainTextPaste,
// finishPlainText. The task object stands for one run of it; later steps use it as their context,
// so deleting it drops what is still pending, and that run emits no plainTextPasteFinished.
void ClipboardManager::pastePlainTextFromClipboard()
{
    if (!mayPostInput() || !input_)
        return;
    // One at a time: a new press starts from the clipboard as the last one left it.
    delete pendingPlainTextPasteTask_;
    auto* task = new QObject(this);
    pendingPlainTextPasteTask_ = task;
    QPointer<QObject> guard(task);
    // The contents go into the history before they are replaced.
    checkClipboardThen([this, guard] {
        if (guard)
            readForPlainText(guard);
    });
}

void ClipboardManager::readForPlainText(QObject* task)
{
    // Taken before both reads, so preparePlainText can tell whether the clipboard changed while
    // they were under way.
    const qint64 count = systemClipboard_.changeCount();
    // The first read asks for no data and serves only to learn the offered types; the second
    // fetches those that hold data.
    thenWhileAlive(systemClipboard_.read({}), task, [this, task, count](const ClipboardRead& targets) {
        QList<SystemClipboard::Wanted> wanted;
        for (const QString& type : targets.types)
            if (!nonDataTargets().contains(type))
                wanted.append({type, plainTextSnapshotBudget});
        thenWhileAlive(systemClipboard_.read(wanted), task, [this, task, count](const ClipboardRead& read) {
            preparePlainText(task, count, read);
        });
    });
}

void ClipboardManager::preparePlainText(QObject* task, qint64 changeCount, const ClipboardRead& read)
{
    // With a changed count the bytes may belong to contents that are gone, so the paste ends with
    // nothing typed and nothing replaced.
    if (systemClipboard_.changeCount() != changeCount || read.types.isEmpty()) {
        finishPlainText(task, false, false);
        return;
    }
    QList<QPair<QString, QByteArray>> markers;
    for (const QString& type : read.types)
        if (clipboardMarkerTypes().contains(type) && read.data.contains(type))
            markers.append({type, read.data.value(type)});
    // Here the type's presence is enough: a marker whose bytes were not read still makes the
    // contents private, though it cannot be copied into markers.
    bool hasMarker = false;
    for (const QString& type : read.types)
        hasMarker = hasMarker || clipboardMarkerTypes().contains(type);

    const bool hasFiles = !fileURLsOfURIList(read.data.value(ClipboardMimeTypes::uriList)).isEmpty();
    const bool hasImage = read.types.contains(QStringLiteral("image/png")) || read.types.contains(QStringLiteral("image/tiff"));
    std::optional<QString> string;
    if (const auto bytes = firstOf(read, stringTypes))
        string = QString::fromUtf8(*bytes);
    const std::optional<QByteArray> html = firstOf(read, {ClipboardMimeTypes::html});
    const std::optional<QByteArray> rtf = firstOf(read, rtfTypes);

    // An image with a mere label has no text to paste.
    if (hasImage && !html && !rtf && (!string || looksLikeImageReference(*string))) {
        finishPlainText(task, false, false);
        return;
    }
    const std::optional<QString> text = plainTextForPaste(string, rtf, hasFiles);
    if (!text) {
        finishPlainText(task, false, false);
        return;
    }

    // A plain string marked private is typed as it is, without touching the clipboard.
    const bool keepAsIs = !html && !rtf && string && hasMarker;
    // Both keep these values when the clipboard is left alone; the empty snapshot then goes with
    // skipRestore, and the count is not consulted.
    qint64 expected = 0;
    ClipboardSnapshot snapshot;
    QPointer<PlainTextMimeData> served;
    if (!keepAsIs) {
        // The snapshot is all or nothing, as half of the targets would not be the earlier
        // contents. With a budget of 100 bytes, targets of 60 and 50 add up to 110, and the 60
        // already stored are cleared as well. The plain text then stays on the clipboard after the
        // paste.
        qint64 total = 0;
        bool overBudget = !read.oversized.isEmpty();
        for (const QString& type : read.types) {
            if (overBudget || !read.data.contains(type))
                continue;
            const QByteArray& bytes = read.data[type];
            total += bytes.size();
            if (total > plainTextSnapshotBudget)
                overBudget = true;
            else
                snapshot.append({type, bytes});
        }
        if (overBudget)
            snapshot.clear();
        auto* data = new PlainTextMimeData(*text, markers);
        served = data;
        setClipboard(data);
        // setClipboard has just stored the count of this write; the restore later compares against
        // it.
        expected = lastChangeCount_;
    }

    // When the popup was open, it held the focus, so the earlier application has to be activated
    // before typing.
    const bool afterActivation = popup_.closeVisiblePopup();
    completePlainTextPaste(task, afterActivation, expected, keepAsIs, snapshot, served);
}

// Types the paste and then puts the snapshot back, if there is one. Without a preceding popup
// there is no target and no initial delay, and the keystroke goes to whatever has the focus.
void ClipboardManager::completePlainTextPaste(QObject* task, bool afterActivation, qint64 expectedChangeCount,
                                              bool skipRestore, const ClipboardSnapshot& snapshot,
                                              QPointer<PlainTextMimeData> text)
{
    std::optional<PasteKeystroke::Target> target;
    if (afterActivation && lastExternalAppPID_ && lastExternalAppStartTicks_) {
        const qint32 pid = *lastExternalAppPID_;
        const auto app = workspace_.runningApplication(pid);
        if (app && !app->isTerminated && PasteKeystroke::startTicksOf(pid) == lastExternalAppStartTicks_) {
            workspace_.activate(pid);
            target = PasteKeystroke::Target{pid, *lastExternalAppStartTicks_};
        }
    }
    const PasteKeystroke::Plan plan{
        .initialDelayMs = afterActivation ? pasteDelayMs : 0,
        .modifiersToWaitFor = SyntheticInput::shiftKey | SyntheticInput::controlKey | SyntheticInput::optionKey,
        .target = target,
    };
    // As a child of the task, the keystroke is destroyed with it when a new press replaces this
    // run.
    auto* keystroke = new PasteKeystroke(plan, *input_, workspace_, task);
    const bool restores = !skipRestore && !snapshot.isEmpty();
    // Reached from the served notice, the timeout or a failed keystroke. The finished check makes
    // the second arrival harmless, because the task lives on until the event loop deletes it.
    auto restore = [this, task, expectedChangeCount, snapshot](bool typed) {
        if (task->property("finished").toBool())
            return;
        // Someone copied meanwhile: theirs stays.
        const bool current = systemClipboard_.changeCount() == expectedChangeCount;
        if (current)
            setClipboard(makeSnapshotMimeData(snapshot));
        finishPlainText(task, typed, current);
    };
    connect(keystroke, &PasteKeystroke::finished, task, [this, task, restores, restore, text](bool typed) {
        if (!restores) {
            finishPlainText(task, typed, false);
            return;
        }
        // No reader is to be waited for when nothing was typed or the text object is already gone,
        // so the restore is tried at once.
        if (!typed || !text) {
            restore(typed);
            return;
        }
        // Whichever comes first; the task's end cancels the other.
        QPointer<QObject> guard(task);
        // Armed only after the keystroke, so a program that read the text earlier is not taken for
        // the paste target.
        text->armServedNotice([guard, restore] {
            if (guard)
                restore(true);
        });
        QTimer::singleShot(plainTextServeTimeoutMs, task, [restore] { restore(true); });
    });
    keystroke->start();
}

// The property is set at once because deleteLater acts only later; a repeated call in between
// returns early, and the signal goes out once per task.
void ClipboardManager::finishPlainText(QObject* task, bool typed, bool restored)
{
    if (!task || task->property("finished").toBool())
        return;
    task->setProperty("finished", true);
    task->deleteLater();
    Q_EMIT plainTextPasteFinished(typed, restored);
}
