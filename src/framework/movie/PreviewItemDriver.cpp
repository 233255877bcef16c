#include "framework/movie/PreviewItem.h"
#include "framework/movie/PreviewPlayer.h"
#include "framework/movie/PreviewPlayerDriver.h"

#include <pulse/simple.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <optional>

namespace PreviewItemDriverLocal {

// Frames are made this far ahead of the one on screen.
constexpr double composeAheadSeconds = 1.0;
// Sound is handed to the server this far ahead of the picture, in slices of this length.
constexpr double soundLeadSeconds = 0.25;
constexpr double soundSliceSeconds = 0.05;

struct SoundStreamCloser {
    void operator()(pa_simple* s) const { pa_simple_free(s); }
};
using SoundStream = std::unique_ptr<pa_simple, SoundStreamCloser>;

SoundStream openSoundStream()
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, PreviewItem::audioSampleRate,
                              uint8_t(PreviewItem::audioChannelCount)};
    // A short buffer, so a pause or a seek is heard at once.
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(PreviewItem::audioSampleRate * PreviewItem::audioChannelCount * sizeof(float) / 5);
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);
    int error = 0;
    return SoundStream(pa_simple_new(nullptr, "Brimora", PA_STREAM_PLAYBACK, nullptr, "Editor preview", &spec,
                                     nullptr, &buffer, &error));
}

} // namespace PreviewItemDriverLocal

// Composes and shows the frames of one item on its own thread, on a steady
// clock, with the item's sound through the sound server when there is one.
class PreviewPlayer::ItemDriver final : public PreviewPlayer::Driver {
public:
    ItemDriver(PreviewPlayer* player, quint64 generation, std::shared_ptr<PreviewItem> item)
        : Driver(player, generation), item_(std::move(item))
    {
        start();
    }
    ~ItemDriver() override { finish(); }

private:
    bool prepare() override
    {
        duration_ = std::max(0.0, item_->duration());
        frameDuration_ = item_->frameDuration() > 0 ? item_->frameDuration() : 1.0 / 30;
        postLoaded(duration_);
        if (item_->hasAudio())
            sound_ = PreviewItemDriverLocal::openSoundStream();
        return true;
    }

    void show(std::optional<QImage> image, double at)
    {
        if (image)
            postFrame(*image, at);
        else
            post([at](PreviewPlayer& p) {
                p.currentTime_ = at;
                Q_EMIT p.currentTimeChanged(at);
            });
    }

    void showFrameAt(double target) override
    {
        target = std::clamp(target, 0.0, duration_);
        if (sound_)
            pa_simple_flush(sound_.get(), nullptr);
        atEnd_ = false;
        position_ = target;
        // The last frame starts one frame before the end.
        show(item_->frame(std::min(target, std::max(0.0, duration_ - frameDuration_ / 2))), target);
    }

    void playOn() override
    {
        using namespace PreviewItemDriverLocal;
        const double startMedia = position_;
        const auto startSteady = Steady::now();
        const auto mediaNow = [&] {
            return startMedia + std::chrono::duration<double>(Steady::now() - startSteady).count();
        };
        const auto due = [&](double at) {
            return startSteady + std::chrono::duration_cast<Steady::duration>(
                                     std::chrono::duration<double>(std::max(0.0, at - startMedia)));
        };
        std::deque<std::pair<double, std::optional<QImage>>> ahead;
        double next = (std::floor(position_ / frameDuration_ + 1e-6) + 1) * frameDuration_;
        qint64 soundFrame = qint64(std::llround(position_ * PreviewItem::audioSampleRate));
        const qint64 soundEnd = qint64(std::llround(duration_ * PreviewItem::audioSampleRate));
        const qint64 soundSlice = qint64(soundSliceSeconds * PreviewItem::audioSampleRate);
        while (!interrupted()) {
            if (ahead.empty() && next >= duration_ - 1e-6) {
                // The last frame shows its full length before the end.
                if (waitUntil(due(duration_)))
                    return;
                atEnd_ = true;
                position_ = duration_;
                postEnd(duration_);
                return;
            }
            const double now = mediaNow();
            if (sound_ && soundFrame < soundEnd && soundFrame < (now + soundLeadSeconds) * PreviewItem::audioSampleRate) {
                const qint64 count = std::min(soundEnd - soundFrame, soundSlice);
                const std::vector<float> samples = item_->audio(soundFrame, count);
                if (!samples.empty())
                    pa_simple_write(sound_.get(), samples.data(), samples.size() * sizeof(float), nullptr);
                soundFrame += count;
                continue;
            }
            if (!ahead.empty() && ahead.front().first <= now) {
                // A frame whose successor is also due is skipped, so a slow item keeps time.
                if (ahead.size() > 1 && ahead[1].first <= now) {
                    ahead.pop_front();
                    continue;
                }
                position_ = ahead.front().first;
                show(std::move(ahead.front().second), position_);
                ahead.pop_front();
                continue;
            }
            if (next < duration_ - 1e-6 && (ahead.empty() || ahead.back().first - now < composeAheadSeconds)) {
                ahead.emplace_back(next, item_->frame(next));
                next += frameDuration_;
                continue;
            }
            auto until = ahead.empty() ? Steady::now() + std::chrono::milliseconds(20) : due(ahead.front().first);
            if (sound_)
                until = std::min(until, Steady::now() + std::chrono::milliseconds(20));
            waitUntil(until);
        }
    }

    std::shared_ptr<PreviewItem> item_;
    PreviewItemDriverLocal::SoundStream sound_;
    double duration_ = 0;
    double frameDuration_ = 1.0 / 30;
    double position_ = 0;
};

void PreviewPlayer::replaceItem(std::shared_ptr<PreviewItem> item)
{
    clear();
    if (!item)
        return;
    driver_ = std::make_shared<ItemDriver>(this, generation_, std::move(item));
}
