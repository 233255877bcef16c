#pragma once

#include "screenshot/analysis/FaceDetector.h"
#include "screenshot/analysis/RecognizedTextLine.h"
#include "screenshot/analysis/SmartScreenshotAnalysis.h"
#include "imaging/TextRecognitionEngine.h"
#include "services/futures/WaitingWork.h"

#include <QFuture>
#include <QImage>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <expected>
#include <memory>
#include <vector>

struct RecognizedLines {
    std::vector<RecognizedTextLine> lines;
    QString text; // the lines' texts joined with "\n"
};

// Heavy analysis runs on the shared worker pool, never on the GUI thread; the
// future reports the one result (take it on the GUI thread with a watcher or
// QFuture::then with a context object).
template <class Body>
auto runOnAnalysisQueue(Body body)
{
    return runComputing(std::move(body));
}

// On-device analysis of a captured image: text lines, and in one smart pass
// text, sensitive text, faces and barcodes. Tall images are read in
// overlapping strips (ocrTileRects); what two strips both see is reported once.
class ScreenshotAnalyzer {
public:
    // The system's face model and trained text data.
    static ScreenshotAnalyzer& shared();

    explicit ScreenshotAnalyzer(std::shared_ptr<const FaceDetector> faceDetector, TextEngineSettings textEngine = {});

    // The text lines; fails with the first strip's error when every strip failed.
    QFuture<std::expected<RecognizedLines, TextRecognitionError>> recognizeLines(const QImage& image) const;
    // Never fails: a part that cannot run adds nothing.
    QFuture<SmartScreenshotAnalysis> analyzeSmart(const QImage& image) const;

    // The same work on the calling thread (what the futures run).
    static std::expected<RecognizedLines, TextRecognitionError> recognizeLinesNow(const QImage& image,
                                                                                 const TextEngineSettings& textEngine);
    static SmartScreenshotAnalysis analyzeSmartNow(const QImage& image, const FaceDetector& faceDetector,
                                                   const TextEngineSettings& textEngine);

private:
    std::shared_ptr<const FaceDetector> faceDetector_;
    TextEngineSettings textEngine_;
};
