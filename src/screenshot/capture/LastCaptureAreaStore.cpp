#include "screenshot/capture/LastCaptureAreaStore.h"

#include "platform/SettingsStore.h"

// Placeholder bodies; the store lands with the toast and timer work.
QByteArray SavedCaptureArea::toJson() const { return {}; }
std::optional<SavedCaptureArea> SavedCaptureArea::fromJson(const QByteArray&) { return std::nullopt; }
std::optional<AreaSelectionResult> SavedCaptureArea::resolved(const QList<CaptureDisplay>&) const { return std::nullopt; }

LastCaptureAreaStore::LastCaptureAreaStore(SettingsStore& defaults) : defaults_(defaults) {}

LastCaptureAreaStore& LastCaptureAreaStore::shared()
{
    static LastCaptureAreaStore store(SettingsStore::shared());
    return store;
}

std::optional<SavedCaptureArea> LastCaptureAreaStore::lastArea() const
{
    QMutexLocker locker(&lock_);
    return lastArea_;
}

void LastCaptureAreaStore::remember(const AreaSelectionResult&) {}
