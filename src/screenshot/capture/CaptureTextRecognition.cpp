/*
 * Reads the text in a capture on a worker thread and can put it on the clipboard. The image is
 * first brought to a size suited to recognition, then its lines are joined with line breaks.
 * Copying is a second step on the GUI thread, after recognition has ended, and errors pass through
 * it unchanged.
 */
#include "screenshot/capture/CaptureTextRecognition.h"

#include "platform/Logging.h"
#include "screenshot/capture/CaptureGeometry.h"

#include "screenshot/capture/CaptureClipboard.h"
#include "services/futures/WaitingWork.h"
#include "services/futures/WhenFinished.h"

#include <QClipboard>
#include <QPainter>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include <algorithm>

namespace CaptureTextRecognition {

namespace {

constexpr double longestSide = 2400;
constexpr int smallShortSide = 120;
constexpr int smallLongSide = 420;
constexpr double maximumEnlargement = 2;

} // namespace

// Returns the image itself when it is empty, already fits, or no scaled copy can be allocated.
QImage scaledForTextRecognition(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    if (width < 1 || height < 1)
        return image;
    const int longer = std::max(width, height);
    const int shorter = std::min(width, height);
    double factor = 1;
    // Either short side or long side can make a capture small. 200x50 allows 2400 / 200 = 12,
    // capped at 2. A 3000x100 strip also lands here and shrinks by 0.8, so the long side limit
    // still holds.
    if (shorter < smallShortSide || longer < smallLongSide)
        factor = std::min(longestSide / std::max(longer, 1), maximumEnlargement);
    else if (longer <= longestSide)
        return image;
    else
        factor = longestSide / longer;

    const QSize size = CaptureGeometry::selectionPixelSize(QSizeF(image.size()), factor);
    if (size == image.size())
        return image;
    QImage scaled(size, QImage::Format_RGBA8888_Premultiplied);
    if (scaled.isNull())
        return image;
    // New image memory is uninitialised, and transparent parts of the capture should end up on
    // white.
    scaled.fill(Qt::white);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return scaled;
}

QFuture<Result> recognize(const QImage& image, const TextEngineSettings& settings)
{
    return runComputing([image, settings]() -> Result {
        const auto lines = recognizeTextLines(scaledForTextRecognition(image), settings, TextLineReading::sideBySide);
        if (!lines) {
            if (lines.error() == TextRecognitionError::engineUnavailable)
                qCWarning(lcCapture, "Text recognition unavailable: no trained data for \"%s\" in %s",
                          qPrintable(settings.languages),
                          qPrintable(settings.dataPath.isEmpty() ? QStringLiteral("the system's tessdata folder")
                                                                 : settings.dataPath));
            else
                qCWarning(lcCapture, "Text recognition of a %dx%d capture failed", image.width(), image.height());
            return std::unexpected(lines.error());
        }
        qCDebug(lcCapture, "Text recognition (%s) found %zu lines in a %dx%d capture", qPrintable(settings.languages),
                lines->size(), image.width(), image.height());
        QStringList texts;
        for (const TextLineObservation& line : *lines)
            texts.append(line.text);
        return texts.join(QLatin1Char('\n'));
    });
}

QFuture<Result> recognizeTextAndCopy(const QImage& image, CaptureClipboard& clipboard,
                                     const TextEngineSettings& settings)
{
    // Reserved before recognition starts, so the write carries the place of the request, not of
    // its slower result.
    const quint64 ticket = clipboard.reserveWrite();
    // The clipboard is held by reference and must outlive the returned future's work.
    return thenOnGui(recognize(image, settings), [&clipboard, ticket](const Result& result) -> Result {
        if (!result)
            return result;
        const QString text = result->trimmed();
        // Blank text leaves the clipboard alone and is returned as an empty string, not as an
        // error.
        if (!text.isEmpty())
            clipboard.writeText(text, ticket);
        return text;
    });
}

// Counts graphemes, so a letter with a combining accent is one and is never split. Text shorter
// than count comes back whole; a count of 0 or less gives an empty string.
QString leadingCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        // Gives -1 past the end: with 3 characters and a count of 5, the fourth step stops the
        // loop.
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace CaptureTextRecognition
