#pragma once

#include "tools/pdf/engine/PDFDocument.h"

#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// A flag a task looks at to learn that nobody wants its result any more.
using CancelToken = std::shared_ptr<std::atomic_bool>;
inline CancelToken makeCancelToken() { return std::make_shared<std::atomic_bool>(false); }

// Renders single pages of one PDF into small images on one worker thread, in
// the order asked. The last opened document is kept, so the pages of a file
// come from one open document; nothing else ever touches it.
class PDFThumbnailLoader {
public:
    // Opens a file; nothing when it is not a PDF. Tests count the opens.
    using Opener = std::function<std::shared_ptr<PDFDocument>(const QString& path)>;

    explicit PDFThumbnailLoader(Opener opener = {});
    ~PDFThumbnailLoader();

    // Page pageIndex of url, its longer side maxPixelSize; nothing for a
    // cancelled request, a file that does not open or is locked, or a page
    // that is not there. The token is looked at once, before any work.
    QFuture<std::optional<QImage>> render(const QUrl& url, qint64 pageIndex, double maxPixelSize, CancelToken token);
    // Forgets the open document after the requests already queued.
    QFuture<void> invalidate();

    static Opener defaultOpener();

private:
    template <typename T>
    QFuture<T> queue(std::function<T()> work);
    std::optional<QImage> renderNow(const QUrl& url, qint64 pageIndex, double maxPixelSize);

    Opener opener_;
    QThreadPool worker_;
    QMutex mutex_; // the worker is the only user; the lock makes that plain
    std::optional<QUrl> cachedURL_;
    std::shared_ptr<PDFDocument> cachedDoc_;
};
