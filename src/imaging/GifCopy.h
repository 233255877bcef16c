#pragma once

#include <QByteArrayView>
#include <QIODevice>

#include <expected>
#include <functional>

// Copies a GIF record by record at the index level: the logical screen with its
// palette, and each frame's palette, rectangle, interlacing, graphics control
// (delay, disposal, transparency) and palette indices exactly as they stand,
// with the loop count. Comments and every other application extension (XMP
// among them) are left out. Nothing is decoded to colours, so the copy shows
// the same pixels.
enum class GifCopyFailure { cancelled, openFailed, readFailed, writeFailed };

// isCancelled, when given, is asked before each frame. readFailed also covers an
// input that giflib does not take for a GIF; openFailed is the writer's.
std::expected<void, GifCopyFailure> copyGifWithoutMetadata(QByteArrayView gif, QIODevice& out,
                                                           const std::function<bool()>& isCancelled = {});
