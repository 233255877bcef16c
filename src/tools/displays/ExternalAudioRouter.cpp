/*
 * Watches the default sound output and works out which display, if any, plays it. The start and
 * stop calls guard the one connection to the source, and the choice itself is a static function
 * fed with the current output.
 */
#include "tools/displays/ExternalAudioRouter.h"

#include <QLocale>

ExternalAudioRouter::ExternalAudioRouter(std::shared_ptr<AudioOutputSource> source) : source_(std::move(source)) {}

ExternalAudioRouter::~ExternalAudioRouter() { stop(); }

void ExternalAudioRouter::start()
{
    // Without a source there is nothing to watch, and isListening stays false.
    if (listening_ || !source_)
        return;
    listening_ = true;
    // The connection hangs on the shared source, which can outlive the router, while the handler
    // uses the router; stop must cut it before the router goes.
    listener_ = QObject::connect(source_.get(), &AudioOutputSource::defaultOutputChanged, source_.get(), [this] {
        if (onOutputChanged)
            onOutputChanged();
    });
    source_->startListening();
}

void ExternalAudioRouter::stop()
{
    if (!listening_)
        return;
    QObject::disconnect(listener_);
    source_->stopListening();
    listening_ = false;
}

std::optional<AudioOutputDescription> ExternalAudioRouter::defaultOutputDevice() const
{
    return source_ ? source_->defaultOutputDevice() : std::nullopt;
}

std::optional<quint32> ExternalAudioRouter::ddcAudioDisplayID(const std::vector<ManagedDisplay>& displays) const
{
    return ddcAudioDisplayID(defaultOutputDevice(), displays);
}

std::optional<quint32> ExternalAudioRouter::ddcAudioDisplayID(const std::optional<AudioOutputDescription>& output,
                                                              const std::vector<ManagedDisplay>& displays)
{
    if (!output)
        return std::nullopt;
    std::vector<const ManagedDisplay*> candidates;
    for (const auto& d : displays) {
        if (!d.isBuiltIn && d.supportsDDCVolume)
            candidates.push_back(&d);
    }
    const QLocale locale;
    const QString device = locale.toLower(output->name);
    // Every name contains the empty string, so an output without a name skips the match by name.
    if (!device.isEmpty()) {
        for (const ManagedDisplay* d : candidates) {
            const QString name = locale.toLower(d->name);
            if (device.contains(name) || name.contains(device))
                return d->id;
        }
    }
    // One candidate over such a link is taken under any name; with two, the choice stays open.
    if (output->transport != AudioOutputDescription::Transport::other && candidates.size() == 1)
        return candidates.front()->id;
    return std::nullopt;
}
