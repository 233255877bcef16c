#pragma once

#include "ConverterFixture.h"

#include "support/BackgroundPools.h"
#include "video/converter/store/VideoConverterStore.h"

#include <QThreadPool>

#include <condition_variable>
#include <memory>
#include <mutex>

// A transcriber that answers when the test says so. Like a slow recogniser it
// notices no stop request: a superseded run still returns, late.
class ScriptedTranscriber {
public:
    using Result = std::expected<QList<CaptionCue>, JobError>;
    struct Call {
        QString path;
        SubtitleLanguage language = SubtitleLanguage::system;
        std::function<void(double)> progress;
        std::stop_token stop;
        std::optional<Result> answer;
    };

    VideoConverterStore::Transcribe function()
    {
        return [this](const QString& path, SubtitleLanguage language, const std::function<void(double)>& progress,
                      std::stop_token stop) {
            auto call = std::make_shared<Call>(Call{path, language, progress, std::move(stop), std::nullopt});
            std::unique_lock lock(mutex_);
            calls_.append(call);
            changed_.notify_all();
            changed_.wait(lock, [&] { return call->answer.has_value(); });
            return *call->answer;
        };
    }

    qsizetype callCount() const
    {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    std::shared_ptr<Call> call(qsizetype index) const
    {
        std::lock_guard lock(mutex_);
        return calls_.value(index);
    }
    void answer(qsizetype index, const Result& result)
    {
        std::lock_guard lock(mutex_);
        calls_[index]->answer.emplace(result);
        changed_.notify_all();
    }
    void answerRest()
    {
        std::lock_guard lock(mutex_);
        for (const auto& call : calls_) {
            if (!call->answer)
                call->answer.emplace(std::unexpected(JobError::cancelled()));
        }
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QList<std::shared_ptr<Call>> calls_;
};

// A store of its own over the test home's purge center and a scripted transcriber.
class VideoStoreTest : public ConverterFixture {
protected:
    ScriptedTranscriber transcriber;
    std::unique_ptr<VideoConverterStore> store =
        std::make_unique<VideoConverterStore>(purgeCenter, transcriber.function());

    void TearDown() override
    {
        transcriber.answerRest();
        store.reset();
        waitForBackgroundPools();
        ConverterFixture::TearDown();
    }

    static CaptionCue cue(double start, double end, const QString& text)
    {
        return CaptionCue{QUuid::createUuid(), start, end, text};
    }

    // Sets the queue and waits until the first file's inspection is applied.
    bool queued(const QList<QUrl>& files)
    {
        store->queue().setFiles(files);
        return inspected();
    }
    bool inspected()
    {
        return waitUntil([&] {
            return !store->queue().isInspecting() && store->queue().inspectedMetadata()
                && store->queue().inspectedMetadata()->url == store->queue().files().value(0);
        });
    }
    // A small movie of the given length, 25 fps, with a tone.
    QUrl movie(const QString& name, int seconds = 1)
    {
        return url(MovieFixtures::make(picture(name), seconds, 160, 90));
    }
};
