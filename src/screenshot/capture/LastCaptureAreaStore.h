#pragma once

#include "capture/AreaSelectionResult.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <memory>
#include <optional>

class SettingsStore;

// A display as the previous-area capture sees it: its number and size in logical pixels.
struct CaptureDisplay {
    quint32 displayID = 0;
    double width = 0;
    double height = 0;
};

// The remembered capture area in its stored form.
struct SavedCaptureArea {
    quint32 displayID = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const SavedCaptureArea&, const SavedCaptureArea&) = default;

    // {"displayID", "x", "y", "width", "height"}; reading needs all five numbers.
    QByteArray toJson() const;
    static std::optional<SavedCaptureArea> fromJson(const QByteArray& json);

    // The area on today's displays (listed in capture order): its own display,
    // else the first; clipped to it; nothing under 24 × 24 or with no display.
    std::optional<AreaSelectionResult> resolved(const QList<CaptureDisplay>& displays) const;
};

// The last area the user dragged out, kept across launches under
// "brimora.capture.lastArea.v1". Any thread.
class LastCaptureAreaStore {
public:
    explicit LastCaptureAreaStore(SettingsStore& defaults);
    static LastCaptureAreaStore& shared();

    std::optional<SavedCaptureArea> lastArea() const;
    // Selections under 24 × 24 are ignored.
    void remember(const AreaSelectionResult& selection);

    static constexpr double minimumSide = 24;

private:
    // Stores lastArea_ under the key; lock_ is held.
    void writeLocked();

    SettingsStore& defaults_;
    // Lives on the GUI thread; writes posted from other threads go through it and
    // die with the store.
    std::unique_ptr<QObject> writer_;
    mutable QMutex lock_;
    std::optional<SavedCaptureArea> lastArea_;
};
