#pragma once

#include "framework/jobs/JobError.h"
#include "video/engine/SpeechPieces.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// One recognised word; seconds on the timeline of the recognised file.
struct TimedWord {
    QString text;
    double start = 0;
    double duration = 0;

    friend bool operator==(const TimedWord&, const TimedWord&) = default;
};

// The final result of one recognition: its words with their times, and the
// whole text for a recogniser that gives no word times.
struct SpeechRecognitionResult {
    QList<TimedWord> segments;
    QString formattedString;
};

// An on-device speech recogniser for one language. The transcriber makes one
// per transcription and recognises its pieces one after another.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    // It can recognise at all: a language it knows, a model that loads.
    virtual bool isAvailable() = 0;
    // Its model is on this computer.
    virtual bool supportsOnDeviceRecognition() = 0;
    // Recognises the whole audio file (any sound or movie file), or for a
    // window of a longer recording the speech the windows beside it do not
    // hear whole. Nothing when no speech was heard. Blocking; runs on a thread
    // of its own, and may stop early once stop is requested (its result is
    // dropped then).
    virtual std::expected<std::optional<SpeechRecognitionResult>, JobError>
    recognize(const QString& audioPath, const SpeechWindowOverlap& overlap, std::stop_token stop) = 0;
};

// Makes the recogniser for a locale; null when none can be made for it.
using SpeechRecognizerFactory = std::function<std::shared_ptr<SpeechRecognizer>(const QLocale&)>;

// The on-device recogniser: pocketsphinx with the en-US model from the folder the
// shared permission probe checks. English (and the C locale) only; any other
// language gets a recogniser that reports itself unavailable, never English.
// It cuts each file at its pauses and decodes the pieces on up to four
// decoders side by side (one a core); a file over a steady noise floor is
// searched more widely, with more weight on the language model.
std::shared_ptr<SpeechRecognizer> makeOnDeviceSpeechRecognizer(const QLocale& locale);
// The same recogniser with `decoders` side by side at most.
SpeechRecognizerFactory onDeviceSpeechRecognizers(int decoders);
