#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "imaging/ImageFailures.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

class WebPEncoderSupport;

// Turns one image file into a new file of conversion's format, optionally
// bounded in size, with the source's embedded properties carried over or
// removed, and returns it. The file lands beside the job's other outputs, named
// after the input with the format's raw value as extension ("-2", "-3" … when
// taken). WebP goes through webp (the shared writer when none). Any number of
// conversions may run at once, each on its own worker thread.
std::expected<Artifact, JobError> convertImage(const ImageConversion& conversion, const QUrl& input,
                                               const JobContext& context, const WebPEncoderSupport* webp = nullptr);

// The raw value, which is also the output's extension: "png", "jpeg", "heic", "tiff", "webp".
QString toString(ImageConversion::Format format);
// Exactly the five raw values, letter case included.
std::optional<ImageConversion::Format> imageConversionFormatFromString(const QString& rawValue);
// "PNG", "JPEG", "HEIC", "TIFF", "WebP"; shown as they are, never looked up.
QString displayName(ImageConversion::Format format);
// JPEG, HEIC and WebP.
bool usesQuality(ImageConversion::Format format);
// The MIME name of what is written ("image/png" …).
QString contentTypeName(ImageConversion::Format format);
// Every format, in the order the page offers them.
const QList<ImageConversion::Format>& allImageConversionFormats();
