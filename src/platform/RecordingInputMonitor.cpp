/*
 * Chooses the recording monitor at run time: the X11 one when there is an X connection, else an
 * inert one whose start() returns false, so callers check that result rather than a null pointer.
 */
#include "platform/RecordingInputMonitor.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11RecordingInputMonitor.h"

namespace {

class NeutralRecordingInputMonitor : public RecordingInputMonitor {
public:
    using RecordingInputMonitor::RecordingInputMonitor;
    bool start(bool, bool) override { return false; }
    void stop() override {}
    std::optional<QPoint> pointerRootPosition() const override { return std::nullopt; }
};

} // namespace

std::unique_ptr<RecordingInputMonitor> RecordingInputMonitor::create(QObject* parent)
{
    if (X11::connection())
        return std::make_unique<X11RecordingInputMonitor>(parent);
    return std::make_unique<NeutralRecordingInputMonitor>(parent);
}
