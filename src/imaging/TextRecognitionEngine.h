#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <vector>

// `folder` when it holds the trained data of both languages Brimora reads
// (vie and eng), else empty: the system's own data.
QString tessdataFolderIn(const QString& folder);

// The trained data installed beside the program (share/brimora/models/tessdata,
// put there by scripts/install-models), or empty when it is not there.
QString installedTessdataFolder();

// Which trained data the recognizer loads. An empty dataPath is the system's
// own tessdata folder; languages in priority order, "+"-joined.
struct TextEngineSettings {
    QString dataPath = installedTessdataFolder();
    QString languages = QStringLiteral("vie+eng");

    friend bool operator==(const TextEngineSettings&, const TextEngineSettings&) = default;
};

enum class TextRecognitionError { engineUnavailable, recognitionFailed };

// "engineUnavailable", "recognitionFailed", for logs and test output.
QString toString(TextRecognitionError error);

// One line as the engine read it, normalised to the image it was given
// (top-left origin), with the box of every UTF-16 unit of text (an empty box
// for the spaces put between words).
struct TextLineObservation {
    QString text;
    QRectF normRect;
    std::vector<QRectF> characterRects;

    // The union of the boxes of text[start, start + length); none when no
    // character there has a box.
    std::optional<QRectF> rectForRange(qsizetype start, qsizetype length) const;
};

// How the lines of one picture are read: all by the calling thread's engine
// (where pictures are already read side by side, as a PDF's pages), or, once
// the layout is found, by that engine and a few more on threads of their own
// (one picture a person waits for).
enum class TextLineReading { oneEngine, sideBySide };

// The text lines of an image in reading order. Runs on the calling thread with
// an engine of its own for the length of the call: an idle one loaded with
// these settings, else a new one (an engine is not thread-safe and costs a
// second to load). It stays loaded for the next call, on any thread;
// sideBySide lends runs of lines to more engines, borrowed the same way, on
// threads of the recogniser's own.
std::expected<std::vector<TextLineObservation>, TextRecognitionError> recognizeTextLines(
    const QImage& image, const TextEngineSettings& settings = {},
    TextLineReading reading = TextLineReading::oneEngine);

// What trained data the recognizer finds in dataPath (empty: the system's
// tessdata folder): that folder as it resolved it, and its languages by
// tesseract's names ("eng", "vie", "osd" …), sorted. Looked up once per path;
// any thread.
struct InstalledTextData {
    QString folder;
    QStringList languages;
};
InstalledTextData installedTextData(const QString& dataPath = installedTessdataFolder());

// Engines alive in the process: those in use and the idle ones.
int liveTextEngineCount();
// Frees the idle engines (the purge's part, once the Studio is gone); those in
// use stay for the next call.
void releaseIdleTextEngines();
