#pragma once

#include "framework/jobs/JobError.h"
#include "framework/movie/MediaAsset.h"
#include "video/engine/EditProject.h"
#include "video/engine/EditSegments.h"
#include "video/engine/SpeechRecognizer.h"

#include <QList>
#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

// Timed captions from the spoken audio of a media file, recognised on this
// computer. Cue times are seconds on the source file's timeline. Failures are
// TranscriberError, the libraries' own errors (MovieExportError) or cancellation.
// Every operation blocks: run them off the GUI thread.
namespace WordTimestampTranscriber {

// Audio up to this long is recognised in one piece; longer audio in windows.
inline constexpr double singlePieceLimit = 55;
inline constexpr double windowLength = 50;
inline constexpr double windowStep = 48;
inline constexpr double shortestExportedRange = 0.25;
// Up to this long the source file is recognised as it is, without an export.
inline constexpr double directRecognitionLimit = 0.05;
// A track must overlap the range by more than this to be mixed in.
inline constexpr double leastTrackOverlap = 0.02;
inline constexpr int chunkSampleRate = 16000;
inline constexpr double cueClosingGap = 0.8;
inline constexpr int maxWordsPerCue = 6;
inline constexpr double cueClosingSpan = 3.2;
inline constexpr double shortestCue = 0.6;
// A result without word times becomes one cue this long.
inline constexpr double untimedCueLength = 4.0;
inline constexpr double joinTolerance = 0.15;
inline constexpr double singlePieceStartProgress = 0.12;

// Takes values between 0 and 1, called on the transcription's own thread.
using Progress = std::function<void(double)>;

// The cues of the file in time order, possibly none. recognizerFactory stands in
// for the on-device recogniser (tests put a fake there).
std::expected<QList<CaptionCue>, JobError> transcribe(const QString& path, SubtitleLanguage language,
                                                      const Progress& progress = {}, std::stop_token stop = {},
                                                      const SpeechRecognizerFactory& recognizerFactory =
                                                          makeOnDeviceSpeechRecognizer);

// The given tracks of the asset over [start, start + duration) mixed into a new
// 16 kHz mono 16-bit WAV file ("brimora-speech-chunk-<UUID>.wav" in the private
// folder) whose time 0 is start. Nothing when no track has audio in the range.
// The caller owns the file and removes it.
std::expected<std::optional<QString>, JobError> exportMixedMonoPCMChunk(const MediaAsset& asset,
                                                                        const QList<MediaAsset::Track>& tracks,
                                                                        double start, double duration,
                                                                        std::stop_token stop = {});

// The cues of one audio file, every time shifted by timeOffset; overlap says
// how much of it a window before or after also holds. A cancel ends the wait
// at once; the recogniser's late result is dropped.
std::expected<QList<CaptionCue>, JobError> transcribeSingleAudioURL(const QString& path,
                                                                    const std::shared_ptr<SpeechRecognizer>& recognizer,
                                                                    double timeOffset, std::stop_token stop = {},
                                                                    const SpeechWindowOverlap& overlap = {});

// Words to short cues: a gap of `gap` or more, a seventh word, or a span of 3.2 s
// closes a cue; cues never overlap.
QList<CaptionCue> groupWordsIntoCues(const QList<TimedWord>& words, double timeOffset, double gap);
std::optional<CaptionCue> makeCue(const QList<TimedWord>& words, double timeOffset);
// Joins the next window's cues onto the cues so far, without the words heard twice
// in the windows' overlap.
QList<CaptionCue> mergeWindowCues(const QList<CaptionCue>& existing, const QList<CaptionCue>& incoming);

// The locale a language stands for: the user's own for system.
QLocale locale(SubtitleLanguage language);

// This computer can recognise the locale: a recogniser that knows it, with its
// model installed. Blocks briefly (a few file checks): off the GUI thread.
bool canRecognize(const QLocale& locale, const SpeechRecognizerFactory& recognizerFactory = makeOnDeviceSpeechRecognizer);

// The locale a run recognises: the chosen language; for system, the user's own
// language when it can be recognised here, else English when that can, else
// the user's own (which then fails as unavailable, naming it).
QLocale recognitionLocale(SubtitleLanguage language,
                          const SpeechRecognizerFactory& recognizerFactory = makeOnDeviceSpeechRecognizer);

// The English name of the locale's language ("Vietnamese"), looked up where shown.
QString languageName(const QLocale& locale);

// What the language chips show: whether each choice can be recognised here,
// and the language Auto stands for.
struct SpeechLanguages {
    bool english = false;
    bool vietnamese = false;
    QLocale automatic;
    bool automaticAvailable = false;

    bool isAvailable(SubtitleLanguage language) const;
    friend bool operator==(const SpeechLanguages&, const SpeechLanguages&) = default;
};
// Blocks briefly, as canRecognize does.
SpeechLanguages installedSpeechLanguages(const SpeechRecognizerFactory& recognizerFactory = makeOnDeviceSpeechRecognizer);

} // namespace WordTimestampTranscriber
