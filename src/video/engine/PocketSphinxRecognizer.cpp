#include "video/engine/SpeechRecognizer.h"

#include "framework/PermissionFileProbes.h"
#include "framework/PermissionProbe.h"
#include "video/engine/SpeechAudio.h"

#include <pocketsphinx.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

// pocketsphinx reports times in frames of 10 ms.
constexpr double kFrameSeconds = 0.01;

struct DecoderFree {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};
struct ConfigFree {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
using Decoder = std::unique_ptr<ps_decoder_t, DecoderFree>;
using Config = std::unique_ptr<cmd_ln_t, ConfigFree>;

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
    PocketSphinxRecognizer(QString modelFolder, bool knowsLanguage)
        : modelFolder_(std::move(modelFolder)), knowsLanguage_(knowsLanguage)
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
        return loadDecoder();
    }

    bool supportsOnDeviceRecognition() override { return knowsLanguage_ && modelInstalled(); }

    std::expected<std::optional<SpeechRecognitionResult>, JobError> recognize(const QString& audioPath,
                                                                             std::stop_token stop) override
    {
        auto samples = readSpeechSamples(audioPath, stop);
        if (!samples)
            return std::unexpected(samples.error());
        std::lock_guard lock(lock_);
        if (stop.stop_requested())
            return std::unexpected(JobError::cancelled());
        if (!loadDecoder())
            return std::unexpected(JobError::systemFailure(QStringLiteral("The speech model cannot be loaded.")));
        if (samples->empty() || isDigitalSilence(*samples))
            return std::nullopt;
        // The piece as one utterance: whole-utterance decoding is clearly more accurate.
        ps_decoder_t* decoder = decoder_.get();
        if (ps_start_utt(decoder) < 0 || ps_process_raw(decoder, samples->data(), samples->size(), FALSE, TRUE) < 0
            || ps_end_utt(decoder) < 0)
            return std::unexpected(JobError::systemFailure(QStringLiteral("Speech recognition failed.")));
        const char* hypothesis = ps_get_hyp(decoder, nullptr);
        if (!hypothesis || !*hypothesis)
            return std::nullopt;
        SpeechRecognitionResult result;
        result.formattedString = QString::fromUtf8(hypothesis);
        for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
            const QString token = QString::fromUtf8(ps_seg_word(segment));
            if (!isSpokenWord(token))
                continue;
            int startFrame = 0;
            int endFrame = 0;
            ps_seg_frames(segment, &startFrame, &endFrame);
            result.segments << TimedWord{withoutVariant(token), startFrame * kFrameSeconds,
                                         (endFrame - startFrame + 1) * kFrameSeconds};
        }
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

    // Under lock_. Loading reads some tens of megabytes, so it happens once.
    bool loadDecoder()
    {
        if (decoder_)
            return true;
        if (loadFailed_)
            return false;
        const QByteArray hmm = QFile::encodeName(modelFolder_);
        const QByteArray lm = QFile::encodeName(languageModel());
        const QByteArray dict = QFile::encodeName(dictionary());
        // With silence removal on, segment frames count only the frames heard as
        // sound, so word times would drift earlier by every pause before them.
        Config config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                  dict.constData(), "-remove_silence", "no", "-logfn", "/dev/null", nullptr));
        if (config)
            decoder_.reset(ps_init(config.get()));
        loadFailed_ = !decoder_;
        return bool(decoder_);
    }

    const QString modelFolder_;
    const bool knowsLanguage_;
    std::mutex lock_;
    Decoder decoder_;
    bool loadFailed_ = false;
};

} // namespace

std::shared_ptr<SpeechRecognizer> makeOnDeviceSpeechRecognizer(const QLocale& locale)
{
    // Only an English model exists for pocketsphinx here; other languages must not
    // be heard as English.
    const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
    return std::make_shared<PocketSphinxRecognizer>(PermissionProbe::shared()->places().speechModelFolder, english);
}
