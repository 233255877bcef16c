#pragma once

#include "recording/engine/RecorderError.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <expected>
#include <optional>

struct StackedWindow;

// A display that can be recorded; sizes in X root pixels.
struct DisplayInfo {
    quint32 id = 0;
    int width = 0;
    int height = 0;
    QString title;
    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

// A window that can be recorded; the frame (window-manager frame included) in
// X root pixels, top-left origin.
struct WindowInfo {
    quint32 id = 0;
    qint32 pid = 0;
    QString title;
    QString appName;
    QRectF frame;
    int width = 0;
    int height = 0;

    // "App — Title", or "App (W×H)" for a window whose title is blank.
    QString label() const;
    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// A microphone or camera: the id it is opened by and its name.
struct DeviceInfo {
    QString id;
    QString name;
    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

size_t qHash(const DisplayInfo& display, size_t seed = 0);
size_t qHash(const WindowInfo& window, size_t seed = 0);
size_t qHash(const DeviceInfo& device, size_t seed = 0);

// "Display %d (%d×%d)", looked up from any thread, for the display at
// `position` (from 1) in the list.
QString displayTitle(int position, int width, int height);

// A window is listed when it has an owner other than this process, is at
// least 80 × 80 and lies on the ordinary layer.
bool isRecordableWindow(std::optional<qint32> ownerPid, qint32 ownPid, const QRectF& frame, bool ordinaryLayer);
WindowInfo windowInfoFrom(const StackedWindow& window);

// The size frames are written at: the source's pixels times its scale, fitted
// into 4096 × 2304 with the aspect kept, rounded, even and at least 2 × 2.
QSize fittedPixelSize(const QSizeF& points, double scale);

struct ShareableSources {
    QList<DisplayInfo> displays;
    QList<WindowInfo> windows;
};
// The screens in Qt's order, and the on-screen windows of other processes,
// topmost first. GUI thread (it reads the QScreens); fails only when the
// window system cannot be reached.
std::expected<ShareableSources, RecorderError> loadShareableSources();

enum class CaptureDeviceType { microphone, camera };
// Never fails: no device (or no sound server) gives an empty list.
QList<DeviceInfo> listCaptureDevices(CaptureDeviceType type);
