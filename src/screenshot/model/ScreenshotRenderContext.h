#pragma once

#include <QDateTime>
#include <QImage>
#include <QMutex>
#include <QUrl>

#include <optional>

// What the renderer keeps between renders besides the backdrop: the last
// decoded wallpaper, so repeated renders draw the very same image and the
// backdrop cache recognises it. Thread-safe.
class ScreenshotRenderContext {
public:
    // The decoded picture for a wallpaper URL, none when it cannot be had.
    // A file changed on disk since it was decoded is decoded again.
    std::optional<QImage> wallpaperImage(const QUrl& url);
    void clearCaches();

private:
    QMutex lock_;
    QUrl url_;
    QDateTime modified_;
    qint64 size_ = -1;
    QImage image_;
};
