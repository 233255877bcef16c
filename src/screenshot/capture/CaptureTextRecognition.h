#pragma once

#include "imaging/TextRecognitionEngine.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <expected>

class CaptureClipboard;
class QObject;

// The text capture's recognizer: the captured area's text, read off the GUI thread.
namespace CaptureTextRecognition {

using Result = std::expected<QString, TextRecognitionError>;

// Small images are enlarged (up to twice, longer side at most 2400) and large
// ones reduced to a longer side of 2400, drawn over white; others come back as
// they are. The engine reads small print poorly and large pages slowly.
QImage scaledForTextRecognition(const QImage& image);

// The image's text lines joined by "\n" (empty when none). Runs on a worker thread.
QFuture<Result> recognize(const QImage& image, const TextEngineSettings& settings = {});

// recognize(), then, on the GUI thread, the text trimmed and, when not empty,
// put on the clipboard as plain text unless a copy asked for later got there
// first; the clipboard is untouched otherwise.
QFuture<Result> recognizeTextAndCopy(const QImage& image, CaptureClipboard& clipboard,
                                     const TextEngineSettings& settings = {});

// The first count characters as a reader counts them (grapheme clusters).
QString leadingCharacters(const QString& text, int count);

} // namespace CaptureTextRecognition
