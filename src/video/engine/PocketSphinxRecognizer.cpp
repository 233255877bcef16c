#include "video/engine/SpeechRecognizer.h"

#include "framework/PermissionFileProbes.h"
#include "framework/PermissionProbe.h"
#include "platform/Logging.h"
#include "services/futures/WaitingWork.h"
#include "video/engine/SpeechAudio.h"
#include "video/engine/SpeechDenoise.h"
#include "video/engine/SpeechPieces.h"

#include <pocketsphinx.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <numeric>

namespace {

// pocketsphinx reports times in frames of 10 ms.
constexpr double kFrameSeconds = 0.01;
constexpr size_t kDecoderFrame = 160; // samples at the decoder's 16 kHz
constexpr double kDecoderRate = 16000;
// The quiet a piece is heard again with when its search found no ending.
constexpr size_t kEndingQuietFrames = 30;
// Decoders of one recogniser at most (each holds its own model, some tens of MB).
constexpr int maxSideBySideDecoders = 4;

struct DecoderFree {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};
struct ConfigFree {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
using Decoder = std::unique_ptr<ps_decoder_t, DecoderFree>;
using Config = std::unique_ptr<cmd_ln_t, ConfigFree>;

// How widely a decoder searches: held tight for speech over quiet, looser over
// a noise floor taken down, where the remains of the noise make many paths
// score alike and a tight cap drops the right one.
enum class Search { tight, overNoise };

// Silence, sentence marks and noises ("[NOISE]", "++BREATH++") are not words.
bool isSpokenWord(const QString& token)
{
    if (token.isEmpty() || token.startsWith(QLatin1Char('<')) || token.startsWith(QLatin1Char('['))
        || token.startsWith(QStringLiteral("++")))
        return false;
    return token != QStringLiteral("(NULL)");
}

// "and(2)" is the dictionary's second way of saying "and".
// Digital silence, give or take a decoder's rounding: the decoder, which keeps
// every frame (silence removal off), would make words up in it.
bool isDigitalSilence(const std::vector<int16_t>& samples)
{
    constexpr int kSilentLevel = 4;
    return std::ranges::all_of(samples, [](int16_t sample) { return std::abs(int(sample)) <= kSilentLevel; });
}

QString withoutVariant(const QString& token)
{
    static const QRegularExpression variant(QStringLiteral("\\(\\d+\\)$"));
    return QString(token).remove(variant);
}

// pocketsphinx with the en-US model: the acoustic model folder, and the language
// model and dictionary beside it as Debian's pocketsphinx-en-us lays them out.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    PocketSphinxRecognizer(QString modelFolder, bool knowsLanguage, int decoders)
        : modelFolder_(std::move(modelFolder)), knowsLanguage_(knowsLanguage), decoders_(std::max(decoders, 1))
    {
    }

    bool isAvailable() override
    {
        if (!knowsLanguage_)
            return false;
        // A model that is not there is the on-device check's to report.
        if (!modelInstalled())
            return true;
        std::lock_guard lock(lock_);
        return hasDecoder(Search::tight);
    }

    bool supportsOnDeviceRecognition() override { return knowsLanguage_ && modelInstalled(); }

    std::expected<std::optional<SpeechRecognitionResult>, JobError> recognize(const QString& audioPath,
                                                                             const SpeechWindowOverlap& overlap,
                                                                             std::stop_token stop) override
    {
        auto samples = readSpeechSamples(audioPath, stop);
        if (!samples)
            return std::unexpected(samples.error());
        if (stop.stop_requested())
            return std::unexpected(JobError::cancelled());
        if (samples->empty() || isDigitalSilence(*samples))
            return std::nullopt;
        // Cut where the recording itself pauses; decode it as cleaned for the decoder.
        const std::vector<SpeechPiece> pieces = piecesHeardHere(speechPieces(*samples), samples->size(), overlap);
        if (pieces.empty())
            return std::nullopt;
        const SpeechFloor floor = speechFloor(*samples);
        const Search search = isNoiseFloor(floor) ? Search::overNoise : Search::tight;
        const auto cleaned = speechForTheDecoder(std::move(*samples), floor);
        if (!cleaned)
            return std::unexpected(JobError::systemFailure(QStringLiteral("Speech recognition failed.")));
        const std::vector<int16_t>& sound = *cleaned;
        // The longest pieces first, so side by side no decoder is left with a
        // long one while the others wait.
        std::vector<size_t> order(pieces.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return pieces[a].end - pieces[a].begin > pieces[b].end - pieces[b].begin;
        });
        std::vector<std::optional<std::optional<SpeechRecognitionResult>>> heard(pieces.size());
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        // Each reader holds a decoder of its own while it takes pieces in turn.
        const auto readPieces = [&] {
            Decoder decoder = takeDecoder(search);
            if (!decoder) {
                failed = true;
                return;
            }
            for (size_t taken = next.fetch_add(1); taken < pieces.size() && !failed && !stop.stop_requested();
                 taken = next.fetch_add(1)) {
                const size_t k = order[taken];
                heard[k] = decodePiece(decoder.get(), sound, pieces[k]);
                if (!heard[k])
                    failed = true;
            }
            giveBack(search, std::move(decoder));
        };
        QSemaphore ended;
        int started = 0;
        const int helpers = int(std::min<size_t>(size_t(decoders_ - 1), pieces.size() - 1));
        for (int i = 0; i < helpers; ++i) {
            // tryStart never queues: a helper runs now or not at all.
            if (!longWorkPool()->tryStart([&] {
                    if (next.load() < pieces.size())
                        readPieces();
                    ended.release();
                }))
                break;
            ++started;
        }
        readPieces();
        ended.acquire(started);
        if (stop.stop_requested())
            return std::unexpected(JobError::cancelled());
        if (failed) {
            if (loadFailed_)
                return std::unexpected(JobError::systemFailure(QStringLiteral("The speech model cannot be loaded.")));
            return std::unexpected(JobError::systemFailure(QStringLiteral("Speech recognition failed.")));
        }
        SpeechRecognitionResult result;
        QStringList texts;
        for (auto& piece : heard) {
            if (!piece || !*piece)
                continue;
            texts << (*piece)->formattedString;
            result.segments << (*piece)->segments;
        }
        if (texts.isEmpty())
            return std::nullopt;
        result.formattedString = texts.join(QLatin1Char(' '));
        return result;
    }

private:
    QString languageModel() const { return QFileInfo(modelFolder_).dir().filePath(QStringLiteral("en-us.lm.bin")); }
    QString dictionary() const
    {
        return QFileInfo(modelFolder_).dir().filePath(QStringLiteral("cmudict-en-us.dict"));
    }

    // Every file the decoder reads is there and readable.
    bool modelInstalled() const { return speechModelStatus(modelFolder_) == PermissionStatus::granted; }

    // A loaded decoder; null when the model does not load. Loading reads some
    // tens of megabytes, so decoders are kept for the next pieces.
    Decoder loadDecoder(Search search)
    {
        const QByteArray hmm = QFile::encodeName(modelFolder_);
        const QByteArray lm = QFile::encodeName(languageModel());
        const QByteArray dict = QFile::encodeName(dictionary());
        // With silence removal on, segment frames count only the frames heard as
        // sound, so word times would drift earlier by every pause before them.
        // The library keeps its log file in one global that each load closes and
        // opens again: loads side by side would close it twice.
        static std::mutex loading;
        const std::lock_guard lock(loading);
        // A piece is a sentence: the search is held to 4000 HMMs and 10 words a
        // frame and skips the second flat pass, which keeps noise from blowing
        // it up; the lighter language weights suit a sentence heard alone.
        // Over a noise floor the sounds say less of the words: the language
        // model weighs as much as the library's own defaults give it, over up
        // to 10000 HMMs.
        const bool overNoise = search == Search::overNoise;
        Config config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                  dict.constData(), "-remove_silence", "no", "-maxhmmpf", overNoise ? "10000" : "4000",
                                  "-maxwpf", "10", "-fwdflat", "no", "-lw", overNoise ? "6.5" : "5.5", "-bestpathlw",
                                  overNoise ? "9.5" : "8", "-logfn", "/dev/null", nullptr));
        Decoder decoder(config ? ps_init(config.get()) : nullptr);
        if (decoder)
            qCDebug(lcVideo, "Speech model %s loaded for the %s search", qPrintable(modelFolder_),
                    overNoise ? "wide (noise floor)" : "tight");
        else
            qCWarning(lcVideo, "Speech model %s did not load", qPrintable(modelFolder_));
        return decoder;
    }

    std::vector<Decoder>& idle(Search search) { return idle_[search == Search::overNoise ? 1 : 0]; }

    // Under lock_: whether a decoder is loaded or loads.
    bool hasDecoder(Search search)
    {
        if (!idle(search).empty())
            return true;
        if (loadFailed_)
            return false;
        Decoder decoder = loadDecoder(search);
        loadFailed_ = !decoder;
        if (decoder)
            idle(search).push_back(std::move(decoder));
        return !loadFailed_;
    }

    Decoder takeDecoder(Search search)
    {
        {
            std::lock_guard lock(lock_);
            std::vector<Decoder>& kept = idle(search);
            if (!kept.empty()) {
                Decoder decoder = std::move(kept.back());
                kept.pop_back();
                return decoder;
            }
            if (loadFailed_)
                return nullptr;
        }
        Decoder decoder = loadDecoder(search);
        if (!decoder) {
            std::lock_guard lock(lock_);
            loadFailed_ = true;
        }
        return decoder;
    }

    void giveBack(Search search, Decoder decoder)
    {
        std::lock_guard lock(lock_);
        idle(search).push_back(std::move(decoder));
    }

    // One piece as a whole utterance, its word times on the samples' timeline;
    // nothing inside when no word was heard, nothing at all when decoding failed.
    static std::optional<std::optional<SpeechRecognitionResult>> decodePiece(ps_decoder_t* decoder,
                                                                             const std::vector<int16_t>& samples,
                                                                             const SpeechPiece& piece)
    {
        const size_t length = piece.end - piece.begin;
        // A new stream forgets the noise levels of the pieces this decoder heard
        // before, so what a piece gives does not hang on which decoder took it.
        const auto decode = [decoder](const int16_t* sound, size_t count) {
            return ps_start_stream(decoder) >= 0 && ps_start_utt(decoder) >= 0
                && ps_process_raw(decoder, sound, count, FALSE, TRUE) >= 0 && ps_end_utt(decoder) >= 0;
        };
        if (!decode(samples.data() + piece.begin, length))
            return std::nullopt;
        // A search whose last frame holds no end of sentence finds no path at
        // all (the lattice has no end node), and every word of the piece would
        // be lost: heard again with a stretch of the quiet between sentences
        // after it, the sentence can end in silence.
        if (!ps_get_hyp(decoder, nullptr)) {
            static const std::vector<int16_t> quiet = decoderHiss(kEndingQuietFrames * kDecoderFrame);
            std::vector<int16_t> ended(samples.begin() + ptrdiff_t(piece.begin), samples.begin() + ptrdiff_t(piece.end));
            ended.insert(ended.end(), quiet.begin(), quiet.end());
            if (!decode(ended.data(), ended.size()))
                return std::nullopt;
        }
        SpeechRecognitionResult result;
        QStringList words;
        for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
            const QString token = QString::fromUtf8(ps_seg_word(segment));
            if (!isSpokenWord(token))
                continue;
            int startFrame = 0;
            int endFrame = 0;
            ps_seg_frames(segment, &startFrame, &endFrame);
            // Words of a stretch that runs on into the window beside this one
            // start on this window's side of the line both windows draw.
            const size_t start = piece.begin + size_t(std::max(startFrame, 0)) * kDecoderFrame;
            if (start < piece.wordsFrom || start >= piece.wordsBefore)
                continue;
            result.segments << TimedWord{withoutVariant(token), double(start) / kDecoderRate,
                                         (endFrame - startFrame + 1) * kFrameSeconds};
            words << result.segments.last().text;
        }
        if (words.isEmpty())
            return std::optional<SpeechRecognitionResult>();
        result.formattedString = words.join(QLatin1Char(' '));
        return std::optional<SpeechRecognitionResult>(std::move(result));
    }

    const QString modelFolder_;
    const bool knowsLanguage_;
    const int decoders_;
    std::mutex lock_;
    std::vector<Decoder> idle_[2]; // by search; guarded by lock_
    bool loadFailed_ = false;   // guarded by lock_
};

} // namespace

std::shared_ptr<SpeechRecognizer> makeOnDeviceSpeechRecognizer(const QLocale& locale)
{
    return onDeviceSpeechRecognizers(std::clamp(QThread::idealThreadCount(), 1, maxSideBySideDecoders))(locale);
}

SpeechRecognizerFactory onDeviceSpeechRecognizers(int decoders)
{
    return [decoders](const QLocale& locale) -> std::shared_ptr<SpeechRecognizer> {
        // Only an English model exists for pocketsphinx here; other languages must not
        // be heard as English.
        const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
        return std::make_shared<PocketSphinxRecognizer>(PermissionProbe::shared()->places().speechModelFolder,
                                                        english, decoders);
    };
}
