/*
 * Holds the choice of what the next recording captures and keeps it in step with what is
 * available. The setters emit only on a real change: sourceChanged for the kind and selections,
 * capturableChanged for the lists, optionsChanged for the options. A refresh waits twice, first
 * for microphones and cameras, then for displays and windows, and then repairs selections that
 * match nothing listed.
 */
#include "recording/session/RecordingSetup.h"

#include "platform/DisplayIdentity.h"
#include "framework/AssignChanged.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"

#include <QPromise>

#include <memory>

namespace {

using SourceKind = RecordingSetup::SourceKind;

// The first listed id when the selection names none of the list; an empty list keeps it.
template <typename Item>
quint32 keptOrFirst(quint32 selected, const QList<Item>& items)
{
    if (items.isEmpty())
        return selected;
    for (const Item& item : items) {
        if (item.id == selected)
            return selected;
    }
    // With ids 7 and 9 listed, a selection of 9 is kept and one of 4 becomes 7.
    return items.first().id;
}

} // namespace

const QList<SourceKind>& RecordingSetup::allSourceKinds()
{
    static const QList<SourceKind> all{SourceKind::display, SourceKind::window, SourceKind::area};
    return all;
}

QString RecordingSetup::toString(SourceKind kind)
{
    switch (kind) {
    case SourceKind::display: return QStringLiteral("Display");
    case SourceKind::window: return QStringLiteral("Window");
    case SourceKind::area: return QStringLiteral("Area");
    }
    return {};
}

// The main display is selected from the start, so a display is chosen before the first refresh.
RecordingSetup::RecordingSetup(SourcesLoader loadShareableSources, QObject* parent)
    : QObject(parent), loadShareableSources_(std::move(loadShareableSources)),
      selectedDisplayID_(DisplayIdentity::mainDisplayID())
{
}

void RecordingSetup::setSourceKind(SourceKind kind)
{
    if (assignChanged(sourceKind_, kind))
        Q_EMIT sourceChanged();
}

void RecordingSetup::setDisplays(QList<DisplayInfo> displays)
{
    if (assignChanged(displays_, displays))
        Q_EMIT capturableChanged();
}

void RecordingSetup::setWindows(QList<WindowInfo> windows)
{
    if (assignChanged(windows_, windows))
        Q_EMIT capturableChanged();
}

void RecordingSetup::setSelectedDisplayID(quint32 id)
{
    if (assignChanged(selectedDisplayID_, id))
        Q_EMIT sourceChanged();
}

void RecordingSetup::setSelectedWindowID(quint32 id)
{
    if (assignChanged(selectedWindowID_, id))
        Q_EMIT sourceChanged();
}

void RecordingSetup::setSelectedArea(const std::optional<AreaSelectionResult>& area)
{
    if (assignChanged(selectedArea_, area))
        Q_EMIT sourceChanged();
}

void RecordingSetup::setOptions(const Options& options)
{
    if (assignChanged(options_, options))
        Q_EMIT optionsChanged();
}

QFuture<void> RecordingSetup::refreshCaptureDevices()
{
    // Shared because QPromise can't be copied and both nested callbacks need it. If they are
    // dropped, destroying the last copy cancels and finishes the future.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> finished = done->future();
    // The lambda captures nothing, so the listing touches no member; the results are taken up in
    // the callback.
    auto devices = runWaiting([] {
        return qMakePair(listCaptureDevices(CaptureDeviceType::microphone), listCaptureDevices(CaptureDeviceType::camera));
    });
    thenWhileAlive(devices, this, [this, done](const QPair<QList<DeviceInfo>, QList<DeviceInfo>>& found) {
        if (assignChanged(microphones_, found.first))
            Q_EMIT capturableChanged();
        if (assignChanged(cameras_, found.second))
            Q_EMIT capturableChanged();
        // A stale choice (an unplugged device) stays; only an empty one is filled.
        Options options = options_;
        if (options.selectedMicID.isEmpty() && !microphones_.isEmpty())
            options.selectedMicID = microphones_.first().id;
        if (options.selectedCameraID.isEmpty() && !cameras_.isEmpty())
            options.selectedCameraID = cameras_.first().id;
        // Both choices are set together, so listeners get at most one optionsChanged. The copy was
        // taken after the wait, which keeps changes made to the options meanwhile.
        setOptions(options);
        thenWhileAlive(loadShareableSources_(), this,
                       [this, done](const std::optional<ShareableSources>& sources) {
                           // A failed listing leaves the earlier displays, windows and selections
                           // in place, and the future still finishes.
                           if (sources)
                               applySources(*sources);
                           done->finish();
                       });
    });
    // Finishes also when the store went away before the listing came back.
    return finished;
}

void RecordingSetup::applySources(const ShareableSources& sources)
{
    // The lists go first because the selections are checked against them. A listener to
    // capturableChanged can therefore briefly see a selected id that the new list lacks.
    setDisplays(sources.displays);
    setWindows(sources.windows);
    setSelectedDisplayID(keptOrFirst(selectedDisplayID_, displays_));
    setSelectedWindowID(keptOrFirst(selectedWindowID_, windows_));
}
