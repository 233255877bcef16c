/*
 * Asks a PulseAudio server for its sources and turns the outcome into one permission status. The
 * callbacks report through a Probe on the caller's stack: onState requests the listing once the
 * context is ready, and onSource walks it. The loop runs until one of them has set the answer or
 * the deadline passes.
 */
#include "framework/PermissionAudioProbe.h"

#include "platform/linux/PulseLoop.h"

#include <QDeadlineTimer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

PermissionStatus failureStatus(int error)
{
    // These three errors are read as no server being there; any other, such as PA_ERR_ACCESS,
    // counts as a refusal.
    switch (error) {
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_INVALIDSERVER:
    case PA_ERR_NOENTITY:
        return PermissionStatus::notDetermined;
    default:
        return PermissionStatus::denied;
    }
}

struct Probe {
    std::optional<PermissionStatus> answer;
    bool recordingSource = false;
};

void onSource(pa_context*, const pa_source_info* info, int last, void* data)
{
    auto* probe = static_cast<Probe*>(data);
    // A listing calls this with last 0 for each source, then once with a positive last and no
    // info; a negative last reports a failure.
    if (last < 0)
        probe->answer = PermissionStatus::denied;
    else if (last > 0)
        probe->answer = probe->recordingSource ? PermissionStatus::granted : PermissionStatus::denied;
    else if (info && info->monitor_of_sink == PA_INVALID_INDEX)
        probe->recordingSource = true;
}

void onState(pa_context* context, void* data)
{
    auto* probe = static_cast<Probe*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        // Dropping our reference does not cancel the request; the listing still reaches onSource.
        if (pa_operation* listing = pa_context_get_source_info_list(context, &onSource, probe))
            pa_operation_unref(listing);
        else
            probe->answer = PermissionStatus::denied;
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        probe->answer = failureStatus(pa_context_errno(context));
        break;
    default:
        break;
    }
}

} // namespace

PermissionStatus microphoneStatus(const QByteArray& server, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Declared first: disconnecting the context still calls back into it.
    Probe probe;
    // Declared before the context, so the context is destroyed first, while the loop it was made
    // on still exists.
    PulseLoop loop(pa_mainloop_new());
    if (!loop)
        return PermissionStatus::denied;
    PulseContext context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Brimora permission probe"));
    if (!context)
        return PermissionStatus::denied;

    // Set before connecting, so no state change is missed.
    pa_context_set_state_callback(context.get(), &onState, &probe);
    if (pa_context_connect(context.get(), server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr) < 0)
        return failureStatus(pa_context_errno(context.get()));

    if (!runPulseLoopUntil(loop.get(), [&probe] { return probe.answer.has_value(); }, deadline))
        return PermissionStatus::denied;
    return *probe.answer;
}
