#pragma once

#include "screenshot/capture/ScreenCaptureHelper.h"
#include "screenshot/model/ScreenshotDocument.h"
#include "screenshot/model/ScreenshotRenderer.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

// The full-size styled output of the Studio and the files made from it. Every
// step renders afresh at scale 1 with no selection mark and may run on any thread.
namespace StudioOutputRendering {

using Renderer =
    std::function<std::optional<ScreenshotRenderer::RenderOutput>(const ScreenshotDocument&, const QImage&)>;

// ScreenshotRenderer::render with no annotation selected, at scale 1.
std::optional<ScreenshotRenderer::RenderOutput> renderOutput(const ScreenshotDocument& document, const QImage& source);

struct StyledPNG {
    QSize canvasSize;
    QByteArray png;
};

// Render and PNG encoding; none when either gives nothing. An empty renderer
// stands for renderOutput().
std::optional<StyledPNG> renderStyledPNG(const QImage& source, const ScreenshotDocument& document,
                                         const Renderer& render = {});
// The output image; none when the render gave none.
std::optional<QImage> renderStyledImage(const QImage& source, const ScreenshotDocument& document,
                                        const Renderer& render = {});

// The image drawn on opaque white, 8 bits a channel, no alpha; the image
// unchanged when no surface can be made.
QImage flattenedOntoWhite(const QImage& image);

// Renders and writes PNG or JPEG (0.92) through writeImage. A JPEG of a plain
// backdrop is flattened onto white first, so the transparent surroundings do
// not turn black. The canvas size, none when nothing was rendered; the
// writer's error when writing failed.
std::expected<std::optional<QSize>, CaptureFileError> writeStyledImage(const QImage& source,
                                                                        const ScreenshotDocument& document,
                                                                        bool asJPEG, const QString& path,
                                                                        const Renderer& render = {});

// The hand-off file's name: "brimora-studio-<UUID>.png", the UUID upper case.
QString handOffFileName();

// Renders and writes a PNG into a file this call creates (exclusively, mode
// 0600); false when nothing was rendered (no file is made). A file it created
// but could not fill is removed again before the error returns.
std::expected<bool, CaptureFileError> writeStyledPNG(const QImage& source, const ScreenshotDocument& document,
                                                     const QString& path, const Renderer& render = {});

} // namespace StudioOutputRendering
