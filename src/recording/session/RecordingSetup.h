#pragma once

#include "recording/engine/CaptureSources.h"
#include "recording/engine/RecordingMetadata.h"
#include "capture/AreaSelectionResult.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

// What the next recording captures and with which devices and options: the
// kind of source, the displays and windows to choose from with the choice,
// the microphones and cameras, and the options. None of it is stored.
class RecordingSetup : public QObject {
    Q_OBJECT
public:
    enum class SourceKind { display, window, area };
    static const QList<SourceKind>& allSourceKinds();
    // "Display", "Window", "Area".
    static QString toString(SourceKind kind);

    struct Options {
        bool includeSystemAudio = true;
        bool includeMicrophone = false;
        QString selectedMicID;
        bool includeCameraBubble = false;
        QString selectedCameraID;
        CameraCorner cameraCorner = CameraCorner::bottomRight;
        bool mirrorCamera = true;
        int countdownSeconds = 3;
        bool trackPointerForAutoZoom = true;
        bool smoothCustomCursor = true;
        bool recordKeystrokes = true;
        friend bool operator==(const Options&, const Options&) = default;
    };

    // Lists the displays and windows that may be recorded; none when the listing failed.
    using SourcesLoader = std::function<QFuture<std::optional<ShareableSources>>()>;
    explicit RecordingSetup(SourcesLoader loadShareableSources, QObject* parent = nullptr);

    SourceKind sourceKind() const { return sourceKind_; }
    void setSourceKind(SourceKind kind);
    const QList<DisplayInfo>& displays() const { return displays_; }
    const QList<WindowInfo>& windows() const { return windows_; }
    const QList<DeviceInfo>& microphones() const { return microphones_; }
    const QList<DeviceInfo>& cameras() const { return cameras_; }
    void setDisplays(QList<DisplayInfo> displays);
    void setWindows(QList<WindowInfo> windows);
    quint32 selectedDisplayID() const { return selectedDisplayID_; }
    void setSelectedDisplayID(quint32 id);
    quint32 selectedWindowID() const { return selectedWindowID_; }
    void setSelectedWindowID(quint32 id);
    const std::optional<AreaSelectionResult>& selectedArea() const { return selectedArea_; }
    void setSelectedArea(const std::optional<AreaSelectionResult>& area);
    const Options& options() const { return options_; }
    void setOptions(const Options& options);

    // Devices, then displays and windows; a failed source listing keeps the old lists.
    QFuture<void> refreshCaptureDevices();

Q_SIGNALS:
    void sourceChanged();
    void capturableChanged();
    void optionsChanged();

private:
    void applySources(const ShareableSources& sources);

    SourcesLoader loadShareableSources_;
    SourceKind sourceKind_ = SourceKind::display;
    QList<DisplayInfo> displays_;
    QList<WindowInfo> windows_;
    QList<DeviceInfo> microphones_;
    QList<DeviceInfo> cameras_;
    quint32 selectedDisplayID_ = 0;
    quint32 selectedWindowID_ = 0;
    std::optional<AreaSelectionResult> selectedArea_;
    Options options_;
};
