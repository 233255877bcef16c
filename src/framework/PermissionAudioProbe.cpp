#include "framework/PermissionAudioProbe.h"

#include <QDeadlineTimer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

struct LoopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextRelease {
    void operator()(pa_context* context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

PermissionStatus failureStatus(int error)
{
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
    std::unique_ptr<pa_mainloop, LoopFree> loop(pa_mainloop_new());
    if (!loop)
        return PermissionStatus::denied;
    std::unique_ptr<pa_context, ContextRelease> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Brimora permission probe"));
    if (!context)
        return PermissionStatus::denied;

    pa_context_set_state_callback(context.get(), &onState, &probe);
    if (pa_context_connect(context.get(), server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr) < 0)
        return failureStatus(pa_context_errno(context.get()));

    // One bounded poll at a time: the loop never sleeps past the deadline.
    while (!probe.answer) {
        const qint64 remainingMs = deadline.remainingTime();
        if (remainingMs <= 0)
            return PermissionStatus::denied;
        const int remainingUs = int(std::min<qint64>(remainingMs, 60'000) * 1000);
        if (pa_mainloop_prepare(loop.get(), remainingUs) < 0 || pa_mainloop_poll(loop.get()) < 0
            || pa_mainloop_dispatch(loop.get()) < 0)
            return PermissionStatus::denied;
    }
    return *probe.answer;
}
