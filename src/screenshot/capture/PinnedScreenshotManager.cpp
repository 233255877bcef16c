#include "screenshot/capture/PinnedScreenshotManager.h"

PinnedScreenshotManager::PinnedScreenshotManager(QObject* parent) : QObject(parent) {}
PinnedScreenshotManager::~PinnedScreenshotManager() = default;

PinnedScreenshotManager& PinnedScreenshotManager::shared()
{
    static auto* manager = new PinnedScreenshotManager;
    return *manager;
}

QUuid PinnedScreenshotManager::pin(const QImage&, const std::optional<QString>&) { return QUuid::createUuid(); }
bool PinnedScreenshotManager::pinClipboardImage() { return false; }
void PinnedScreenshotManager::closeAll() {}
void PinnedScreenshotManager::close(const QUuid&) {}
void PinnedScreenshotManager::copyPin(const QImage&) {}
void PinnedScreenshotManager::openPinInStudio(const QUuid&, const QImage&) {}
void PinnedScreenshotManager::savePinAsPNG(const QImage&, const std::optional<QString>&, PinnedScreenshotPanel*) {}
std::optional<QUrl> PinnedScreenshotManager::prepareDragURL(const QUuid&, const QImage&, const std::optional<QString>&)
{
    return std::nullopt;
}

QRect pinnedPanelFrame(int, qint64, qint64, const QRect& visible, qreal) { return visible; }
QSize pinnedPanelMinSize(qint64, qint64, const QRect&) { return {24, 24}; }
