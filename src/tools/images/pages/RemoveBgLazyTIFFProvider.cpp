#include "tools/images/pages/RemoveBgLazyTIFFProvider.h"

#include <QCoreApplication>

RemoveBgLazyTIFFProvider::RemoveBgLazyTIFFProvider(QByteArray pngData, std::function<void()> onFinished)
    : CaptureMimeData(std::move(pngData)), onFinished_(std::move(onFinished))
{
}

// The clipboard deletes what it no longer offers: another owner took it, or we
// put something else there.
RemoveBgLazyTIFFProvider::~RemoveBgLazyTIFFProvider() { clipboardFinished(); }

void RemoveBgLazyTIFFProvider::clipboardFinished()
{
    releasePNG();
    std::function<void()> finished = std::exchange(onFinished_, {});
    if (finished && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(finished), Qt::QueuedConnection);
}
