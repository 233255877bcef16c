#pragma once

#include "ui/drops/DragContents.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

// Turns what a drop brought into one file, trying inline image data, then the
// web image, then other image data, and stops at the first that yields a file.
// Writes and decodes run on the thread pool; callbacks come back on this thread,
// exactly one of them, unless `context` goes away first.
class DropMaterializer : public QObject {
    Q_OBJECT
public:
    using Delivery = std::function<void(const QList<QUrl>&)>;
    using Failure = std::function<void()>;

    static void start(DropPayload payload, QObject* context, Delivery onDropURLs, Failure onDropFailed);

private:
    DropMaterializer(DropPayload payload, Delivery onDropURLs, Failure onDropFailed, QObject* parent);

    void tryInlineImage();
    void tryWebImage();
    void tryTIFF();
    void runInPool(std::function<std::optional<QUrl>()> work, void (DropMaterializer::*next)());
    void deliver(const QUrl& file);
    void fail();

    DropPayload payload_;
    Delivery onDropURLs_;
    Failure onDropFailed_;
};
