/*
 * Renders a Studio document at full size and turns the result into an encoded PNG, a plain image
 * or a file on disk. The public functions that produce these pass through run(), which picks the
 * renderer and reduces an empty render to "none", so later steps can rely on a real image. Nothing
 * is cached or shared between calls: source and document come in as arguments, and the result goes
 * back by value or into the given path.
 */
#include "screenshot/studio/StudioOutputRendering.h"

#include "screenshot/model/StudioTemporaryFiles.h"
#include "services/localization/LocalizationCenter.h"

#include <QColorSpace>
#include <QFile>
#include <QPainter>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace StudioOutputRendering {

namespace {

// A render that succeeds but carries a null image counts as no render, so callers need a single
// check before they encode or write.
std::optional<ScreenshotRenderer::RenderOutput> run(const Renderer& render, const ScreenshotDocument& document,
                                                    const QImage& source)
{
    auto output = render ? render(document, source) : renderOutput(document, source);
    if (!output || output->image.isNull())
        return std::nullopt;
    return output;
}

} // namespace

std::optional<ScreenshotRenderer::RenderOutput> renderOutput(const ScreenshotDocument& document, const QImage& source)
{
    return ScreenshotRenderer::render(document, source, std::nullopt, 1);
}

std::optional<StyledPNG> renderStyledPNG(const QImage& source, const ScreenshotDocument& document,
                                         const Renderer& render)
{
    const auto output = run(render, document, source);
    if (!output)
        return std::nullopt;
    auto png = ScreenCaptureHelper::encodeImage(output->image, false);
    if (!png)
        return std::nullopt;
    return StyledPNG{output->canvasSize, std::move(*png)};
}

std::optional<QImage> renderStyledImage(const QImage& source, const ScreenshotDocument& document,
                                        const Renderer& render)
{
    const auto output = run(render, document, source);
    if (!output)
        return std::nullopt;
    return output->image;
}

QImage flattenedOntoWhite(const QImage& image)
{
    // RGB888 has no alpha channel. QImage comes out null when the size is empty or memory runs
    // out, and a null image cannot be painted on.
    QImage flat(image.size(), QImage::Format_RGB888);
    if (flat.isNull())
        return image;
    flat.setColorSpace(QColorSpace::SRgb);
    // A new QImage holds uninitialised pixels, so the fill must come before drawing. Black at
    // alpha 128 over this white ends near 127, a mid grey.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

std::expected<std::optional<QSize>, CaptureFileError> writeStyledImage(const QImage& source,
                                                                        const ScreenshotDocument& document,
                                                                        bool asJPEG, const QString& path,
                                                                        const Renderer& render)
{
    const auto output = run(render, document, source);
    if (!output)
        return std::optional<QSize>();
    // Only this pairing is flattened; a PNG keeps its transparency, and a JPEG with another kind
    // of fill goes to the writer as rendered.
    const bool flatten = asJPEG && document.style.fill.kind() == ScreenshotStyle::Fill::Kind::plain;
    const QImage image = flatten ? flattenedOntoWhite(output->image) : output->image;
    if (auto written = ScreenCaptureHelper::writeImage(image, path, asJPEG, ScreenCaptureHelper::jpegQuality);
        !written)
        return std::unexpected(written.error());
    return std::optional<QSize>(output->canvasSize);
}

QString handOffFileName()
{
    return StudioTemporaryFiles::handOffPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
           + StudioTemporaryFiles::suffix;
}

std::expected<bool, CaptureFileError> writeStyledPNG(const QImage& source, const ScreenshotDocument& document,
                                                     const QString& path, const Renderer& render)
{
    // Rendering comes before the file is created, so an empty render returns with nothing on disk
    // to clean up.
    const auto styled = renderStyledPNG(source, document, render);
    if (!styled)
        return false;
    // Made here rather than through a save file: the hand-off must be private
    // from its first byte, and an existing name is never taken over.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The path is not removed here: with O_EXCL a failure can mean that the name belongs to
    // somebody else's file.
    if (descriptor < 0)
        return std::unexpected(CaptureFileError{1, BRIMORA_TEXT("Could not create image destination.")});
    QFile file;
    // The order matters: flush() empties QFile's own buffer into the descriptor, and only then can
    // fsync() push those bytes to the disk. A short write stops the chain.
    const bool written = file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
                         && file.write(styled->png) == styled->png.size() && file.flush()
                         && ::fsync(descriptor) == 0;
    // AutoCloseHandle hands the descriptor to QFile only if open() succeeds; otherwise it is still
    // ours to close.
    if (!file.isOpen())
        ::close(descriptor);
    file.close();
    if (!written) {
        QFile::remove(path);
        return std::unexpected(CaptureFileError{2, BRIMORA_TEXT("Could not finalize image file.")});
    }
    return true;
}

} // namespace StudioOutputRendering
