/*
 * Tracks the sound server's default output and signals when its name or transport changes. On the
 * loop's thread, a ready connection starts a chain of asynchronous queries, from the server to its
 * default sink and on to that sink's card, and each later event starts the chain again. The result
 * goes into current_ under a mutex, where other threads can read it. Listeners hear of it through
 * a signal queued to the object's own thread.
 */
#include "platform/AudioOutputSource.h"

#include <QMetaObject>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <mutex>

namespace {

// The default sink as the server describes it, read on the loop's thread.
class PulseAudioOutputSource : public AudioOutputSource {
public:
    ~PulseAudioOutputSource() override { stopListening(); }

    std::optional<AudioOutputDescription> defaultOutputDevice() const override
    {
        std::lock_guard lock(mutex_);
        return current_;
    }

    void startListening() override
    {
        if (loop_)
            return;
        loop_ = pa_threaded_mainloop_new();
        if (!loop_)
            return;
        pa_threaded_mainloop_lock(loop_);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Brimora");
        if (context_) {
            // Set before connecting, so that the ready state is not missed. When connecting fails,
            // the loop still runs without a context, and a new start takes effect only after
            // stopListening().
            pa_context_set_state_callback(context_, &PulseAudioOutputSource::onState, this);
            pa_context_set_subscribe_callback(context_, &PulseAudioOutputSource::onEvent, this);
            // Never start a sound server of our own: no server means no routing.
            if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
                pa_context_unref(context_);
                context_ = nullptr;
            }
        }
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_start(loop_);
    }

    void stopListening() override
    {
        if (!loop_)
            return;
        pa_threaded_mainloop_lock(loop_);
        if (context_) {
            // Cleared first, since disconnecting would otherwise report a terminated state to
            // onState().
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_set_subscribe_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        std::lock_guard lock(mutex_);
        // Reset directly rather than through publish(), so stopping sends no signal.
        current_.reset();
    }

private:
    static void onState(pa_context* context, void* data)
    {
        auto* self = static_cast<PulseAudioOutputSource*>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            // The subscription reports only later changes, so the present default is read as well.
            pa_context_subscribe(context,
                                 pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK
                                                        | PA_SUBSCRIPTION_MASK_CARD),
                                 nullptr, nullptr);
            self->readDefault();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->publish(std::nullopt);
            break;
        default:
            break;
        }
    }
    static void onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* data)
    {
        // Which object changed is not looked at: the whole chain runs again, and publish() drops
        // an unchanged result.
        static_cast<PulseAudioOutputSource*>(data)->readDefault();
    }
    void readDefault()
    {
        // Dropping our reference does not cancel the query; the reply still comes to onServer().
        if (pa_operation* op = pa_context_get_server_info(context_, &PulseAudioOutputSource::onServer, this))
            pa_operation_unref(op);
    }
    static void onServer(pa_context* context, const pa_server_info* info, void* data)
    {
        auto* self = static_cast<PulseAudioOutputSource*>(data);
        if (!info || !info->default_sink_name || !*info->default_sink_name) {
            self->publish(std::nullopt);
            return;
        }
        if (pa_operation* op = pa_context_get_sink_info_by_name(context, info->default_sink_name,
                                                                &PulseAudioOutputSource::onSink, self))
            pa_operation_unref(op);
    }
    static void onSink(pa_context* context, const pa_sink_info* info, int last, void* data)
    {
        auto* self = static_cast<PulseAudioOutputSource*>(data);
        // A found sink comes with last 0, followed by a closing call with a positive last that
        // needs no action. A negative last means the lookup failed.
        if (last != 0 || !info) {
            if (last < 0)
                self->publish(std::nullopt);
            return;
        }
        AudioOutputDescription output;
        output.name = QString::fromUtf8(info->description ? info->description : "");
        // DisplayPort audio ports carry the HDMI type too.
        if (info->active_port && info->active_port->type == PA_DEVICE_PORT_TYPE_HDMI)
            output.transport = AudioOutputDescription::Transport::hdmi;
        if (!info->active_port || info->card == PA_INVALID_INDEX) {
            self->publish(output);
            return;
        }
        // Carried to the card's reply on the heap, with the port's name copied because info is
        // valid only during this call. The closing call deletes it, or the last branch below when
        // no query was sent.
        auto* pending = new std::pair<PulseAudioOutputSource*, std::pair<AudioOutputDescription, QByteArray>>(
            self, {output, QByteArray(info->active_port->name)});
        pa_operation* op = pa_context_get_card_info_by_index(
            context, info->card,
            [](pa_context*, const pa_card_info* card, int last, void* data) {
                auto* p = static_cast<std::pair<PulseAudioOutputSource*, std::pair<AudioOutputDescription, QByteArray>>*>(data);
                // The card's entry only refines the name; publishing waits for the closing call,
                // which also comes on an error and then leaves the sink's own description.
                if (card && last == 0) {
                    for (uint32_t i = 0; i < card->n_ports; ++i) {
                        if (p->second.second != card->ports[i]->name)
                            continue;
                        // The monitor's own name, which the server takes from its ELD.
                        if (const char* product = pa_proplist_gets(card->ports[i]->proplist, "device.product.name");
                            product && *product)
                            p->second.first.name = QString::fromUtf8(product);
                    }
                    return;
                }
                p->first->publish(p->second.first);
                delete p;
            },
            pending);
        if (op)
            pa_operation_unref(op);
        else {
            self->publish(output);
            delete pending;
        }
    }
    void publish(std::optional<AudioOutputDescription> output)
    {
        {
            // The lock covers both the comparison and the store. Two empty values count as the
            // same, and testing !output first keeps them from being dereferenced.
            std::lock_guard lock(mutex_);
            const bool same = current_.has_value() == output.has_value()
                && (!output || (current_->name == output->name && current_->transport == output->transport));
            if (same)
                return;
            current_ = std::move(output);
        }
        // Queued, so listeners run on the object's thread and outside the mutex, which
        // defaultOutputDevice() takes. By then current_ may already hold a later value.
        QMetaObject::invokeMethod(this, [this] { Q_EMIT defaultOutputChanged(); }, Qt::QueuedConnection);
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    mutable std::mutex mutex_;
    std::optional<AudioOutputDescription> current_;
};

} // namespace

std::shared_ptr<AudioOutputSource> AudioOutputSource::createPulse() { return std::make_shared<PulseAudioOutputSource>(); }
