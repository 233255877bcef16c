/*
 * Turns what the platform layer reports about screens, windows, microphones and cameras into plain
 * value lists to choose a recording source from. loadShareableSources numbers and titles the
 * screens, then passes the stacked windows through isRecordableWindow and windowInfoFrom.
 * listCaptureDevices does the like for sound and picture devices, and fittedPixelSize separately
 * works out the size of the written frames. Nothing is kept between calls.
 */
#include "recording/engine/CaptureSources.h"

#include "platform/CaptureDevices.h"
#include "platform/DisplayIdentity.h"
#include "platform/ScreenGrabbing.h"
#include "framework/Hasher.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

// As long as the microphone probe gives a server that does not answer.
constexpr int kDeviceListTimeoutMs = 2000;

} // namespace

QString WindowInfo::label() const
{
    // A title of spaces alone counts as blank and falls through to the size form.
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty())
        return appName + QStringLiteral(" \u2014 ") + trimmed;
    return appName + QStringLiteral(" (") + QString::number(width) + QChar(0x00D7) + QString::number(height)
        + QLatin1Char(')');
}

size_t qHash(const DisplayInfo& display, size_t seed)
{
    // Covers the same fields as the defaulted comparison; a field added to the struct belongs here
    // too.
    Hasher hasher(seed);
    hasher.combine(qint64(display.id));
    hasher.combine(qint64(display.width));
    hasher.combine(qint64(display.height));
    hasher.combine(display.title);
    return hasher.finalize();
}

size_t qHash(const WindowInfo& window, size_t seed)
{
    Hasher hasher(seed);
    hasher.combine(qint64(window.id));
    hasher.combine(qint64(window.pid));
    hasher.combine(window.title);
    hasher.combine(window.appName);
    hashRect(window.frame, hasher);
    hasher.combine(qint64(window.width));
    hasher.combine(qint64(window.height));
    return hasher.finalize();
}

size_t qHash(const DeviceInfo& device, size_t seed)
{
    Hasher hasher(seed);
    hasher.combine(device.id);
    hasher.combine(device.name);
    return hasher.finalize();
}

QString displayTitle(int position, int width, int height)
{
    return formatText(LocalizationCenter::localizedNonisolated(QStringLiteral("Display %d (%d×%d)")),
                      {qint64(position), qint64(width), qint64(height)});
}

bool isRecordableWindow(std::optional<qint32> ownerPid, qint32 ownPid, const QRectF& frame, bool ordinaryLayer)
{
    // The owner is tested first, so the pid is never read from an empty optional. Both sides have
    // to reach 80: a 200 × 79 window is refused.
    return ownerPid && *ownerPid != ownPid && frame.width() >= 80 && frame.height() >= 80 && ordinaryLayer;
}

WindowInfo windowInfoFrom(const StackedWindow& window)
{
    const QRectF frame(window.frame);
    // A missing pid becomes 0, but loadShareableSources has already turned such windows away.
    return WindowInfo{window.client, window.pid.value_or(0), window.title, window.appName, frame,
                      int(frame.width()), int(frame.height())};
}

QSize fittedPixelSize(const QSizeF& points, double scale)
{
    // The floor of 2 also keeps the divisions below from meeting a zero side.
    const double width = std::max(points.width() * scale, 2.0);
    const double height = std::max(points.height() * scale, 2.0);
    // The factor never exceeds 1, so small sources are not enlarged. 2560 × 1440 at scale 2 is
    // 5120 × 2880; both limits give 0.8, hence 4096 × 2304.
    double fit = 1.0;
    if (width > 4096 || height > 2304)
        fit = std::min({1.0, 4096 / width, 2304 / height});
    // Round half away from zero, then down to even, then at least 2.
    auto side = [fit](double value) {
        // For example 1365.4 rounds to 1365 and drops to 1364, while 1365.5 rounds to 1366 and
        // stays.
        const qint64 rounded = qint64(std::llround(value * fit));
        return int(std::max<qint64>(rounded - rounded % 2, 2));
    };
    return QSize(side(width), side(height));
}

std::expected<ShareableSources, RecorderError> loadShareableSources()
{
    std::unique_ptr<ScreenGrabbing> grabbing = ScreenGrabbing::create();
    // An empty root rectangle means failure on the xcb platform only; elsewhere the listing goes
    // on.
    if (grabbing->screenRect().isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::unexpected(RecorderError::stream(QStringLiteral("The X display cannot be reached.")));

    ShareableSources sources;
    int position = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const quint32 id = DisplayIdentity::displayID(screen);
        QRect rect = grabbing->displayRect(id).value_or(QRect());
        // Without a grabber rectangle, Qt's logical geometry is scaled to pixels: 1280 × 720 at
        // ratio 1.5 becomes 1920 × 1080.
        if (rect.isEmpty()) {
            const qreal ratio = screen->devicePixelRatio();
            rect = QRect(screen->geometry().topLeft() * ratio, screen->geometry().size() * ratio);
        }
        ++position;
        sources.displays.append({id, rect.width(), rect.height(), displayTitle(position, rect.width(), rect.height())});
    }

    const qint32 ownPid = qint32(QCoreApplication::applicationPid());
    const QList<StackedWindow> stacked = grabbing->stackedWindows();
    // Walked backwards, so the last stacked window comes first in the result.
    for (auto window = stacked.crbegin(); window != stacked.crend(); ++window) {
        if (window->onScreen && isRecordableWindow(window->pid, ownPid, QRectF(window->frame), window->ordinaryLayer))
            sources.windows.append(windowInfoFrom(*window));
    }
    return sources;
}

QList<DeviceInfo> listCaptureDevices(CaptureDeviceType type)
{
    // The time limit applies to the microphone listing alone.
    const QList<CaptureDevice> devices
        = type == CaptureDeviceType::microphone ? listMicrophones(kDeviceListTimeoutMs) : listCameras();
    QList<DeviceInfo> result;
    for (const CaptureDevice& device : devices)
        result.append({device.id, device.name});
    return result;
}
