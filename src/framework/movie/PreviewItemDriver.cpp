#include "framework/movie/PreviewItem.h"
#include "framework/movie/PreviewPlayer.h"
#include "framework/movie/PreviewPlayerDriver.h"
#include "framework/movie/PreviewSound.h"

#include <chrono>
#include <cmath>
#include <deque>
#include <optional>

namespace PreviewItemDriverLocal {

// Frames are made this far ahead of the one on screen.
constexpr double composeAheadSeconds = 1.0;
// Sound is handed to the server in slices of this length, as it has room.
constexpr double soundSliceSeconds = 0.05;
// The longest wait for a sound server that does not answer.
constexpr int soundServerTimeoutMs = 1000;

} // namespace PreviewItemDriverLocal

// Composes and shows the frames of one item on its own thread, with the item's
// sound through the sound server when there is one: then the server's playing
// of it is the clock, else (and once the sound has ended) a steady clock.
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
            sound_ = PreviewSound::open(PreviewItem::audioSampleRate, PreviewItem::audioChannelCount,
                                        PreviewItemDriverLocal::soundServerTimeoutMs);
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
        const qint64 soundStart = qint64(std::llround(startMedia * PreviewItem::audioSampleRate));
        const qint64 soundEnd = qint64(std::llround(duration_ * PreviewItem::audioSampleRate));
        const qint64 soundSlice = qint64(soundSliceSeconds * PreviewItem::audioSampleRate);
        qint64 soundFrame = soundStart;
        // A server that went away leaves the picture on the steady clock.
        const bool sounding = sound_ && soundStart < soundEnd && sound_->start();
        // The clock: how far the server has played our sound while there is sound to
        // play, carried on steadily from there once it has all been written and the
        // server's count stands still (the last of it heard, or held in its buffers).
        double clock = startMedia;
        auto clockAt = startSteady;
        double heardSoFar = 0;
        auto heardChangedAt = startSteady;
        const auto mediaNow = [&] {
            const auto now = Steady::now();
            if (sounding) {
                const double written = double(soundFrame - soundStart) / PreviewItem::audioSampleRate;
                if (const std::optional<double> heard = sound_->playedSeconds(); heard && *heard > heardSoFar) {
                    heardSoFar = std::min(*heard, written);
                    heardChangedAt = now;
                }
                if (soundFrame < soundEnd || now - heardChangedAt < std::chrono::milliseconds(100)) {
                    clock = std::max(clock, startMedia + heardSoFar);
                    clockAt = now;
                    return clock;
                }
            }
            return clock + std::chrono::duration<double>(now - clockAt).count();
        };
        // Waits at most this long: the sound clock is read, not waited for.
        const auto until = [&](double at) {
            const double ahead = std::max(0.0, at - mediaNow());
            auto wake = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(ahead));
            if (sounding)
                wake = std::min(wake, Steady::now() + std::chrono::milliseconds(10));
            return wake;
        };
        struct Silencer {
            PreviewSound* sound;
            ~Silencer()
            {
                if (sound)
                    sound->stop();
            }
        } silencer{sounding ? sound_.get() : nullptr};

        // Hands the server the next slice it has room for; false when it has none.
        const auto feedSound = [&] {
            if (!sounding || soundFrame >= soundEnd)
                return false;
            const qint64 count = std::min({soundEnd - soundFrame, soundSlice, sound_->writableFrames()});
            if (count <= 0)
                return false;
            sound_->write(item_->audio(soundFrame, count));
            soundFrame += count;
            if (soundFrame == soundEnd)
                sound_->writtenAll();
            return true;
        };

        std::deque<std::pair<double, std::optional<QImage>>> ahead;
        double next = (std::floor(position_ / frameDuration_ + 1e-6) + 1) * frameDuration_;
        while (!interrupted()) {
            if (ahead.empty() && next >= duration_ - 1e-6) {
                // The last frame shows its full length before the end.
                while (mediaNow() < duration_ - 1e-6) {
                    if (interrupted() || (!feedSound() && waitUntil(until(duration_))))
                        return;
                }
                atEnd_ = true;
                position_ = duration_;
                postEnd(duration_);
                return;
            }
            if (feedSound())
                continue;
            const double now = mediaNow();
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
            waitUntil(ahead.empty() ? Steady::now() + std::chrono::milliseconds(20) : until(ahead.front().first));
        }
    }

    std::shared_ptr<PreviewItem> item_;
    std::unique_ptr<PreviewSound> sound_;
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
