/*
 * Keeps the last capture area in memory and as compact JSON in the settings, and fits a saved area
 * to the displays present now. The constructor reads the stored text once; later reads come from
 * memory under lock_. remember changes memory first and then writes, directly when the caller is
 * on the writer's thread, else through a call posted to that thread.
 */
#include "screenshot/capture/LastCaptureAreaStore.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cmath>
#include <limits>

namespace {

const QString storageKey = QStringLiteral("brimora.capture.lastArea.v1");

std::optional<double> number(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// A display number is a whole, non-negative 32-bit value; anything else is not ours.
std::optional<quint32> displayNumber(double value)
{
    // The range is tested before the cast because converting a double outside it is undefined. 3.5
    // fails the floor test; 4294967295 is the largest value accepted.
    if (value < 0 || value > double(std::numeric_limits<quint32>::max()) || std::floor(value) != value)
        return std::nullopt;
    return quint32(value);
}

} // namespace

QByteArray SavedCaptureArea::toJson() const
{
    // A double holds each 32-bit number exactly, so the display number survives the round trip
    // through JSON.
    const QJsonObject object{{QStringLiteral("displayID"), double(displayID)},
                             {QStringLiteral("x"), x},
                             {QStringLiteral("y"), y},
                             {QStringLiteral("width"), width},
                             {QStringLiteral("height"), height}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SavedCaptureArea> SavedCaptureArea::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto id = number(object, "displayID");
    const auto x = number(object, "x");
    const auto y = number(object, "y");
    const auto width = number(object, "width");
    const auto height = number(object, "height");
    if (!id || !x || !y || !width || !height)
        return std::nullopt;
    const auto display = displayNumber(*id);
    if (!display)
        return std::nullopt;
    return SavedCaptureArea{*display, *x, *y, *width, *height};
}

std::optional<AreaSelectionResult> SavedCaptureArea::resolved(const QList<CaptureDisplay>& displays) const
{
    if (displays.isEmpty())
        return std::nullopt;
    // A display that has gone leaves its area to the first display.
    CaptureDisplay chosen = displays.constFirst();
    if (chosen.displayID != displayID) {
        for (const CaptureDisplay& display : displays) {
            if (display.displayID == displayID) {
                chosen = display;
                break;
            }
        }
    }
    const QRectF bounds(0, 0, chosen.width, chosen.height);
    // normalized turns negative sides into positive ones before clipping. On a 1920 × 1080 display
    // an area at x 1900 that is 100 wide is clipped to a width of 20, which is under the minimum
    // and gives no result.
    const QRectF clipped = QRectF(x, y, width, height).normalized().intersected(bounds.normalized());
    if (clipped.isNull() || clipped.width() < LastCaptureAreaStore::minimumSide
        || clipped.height() < LastCaptureAreaStore::minimumSide)
        return std::nullopt;
    return AreaSelectionResult{chosen.displayID, clipped};
}

LastCaptureAreaStore::LastCaptureAreaStore(SettingsStore& defaults)
    : defaults_(defaults)
    , writer_(std::make_unique<QObject>())
{
    // The store may be built on another thread, so its writer is moved to the application's. With
    // no application yet, the writer stays on the constructing thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        writer_->moveToThread(app->thread());
    const QByteArray stored = defaults_.dataValue(storageKey);
    // Data that does not decode is left in place; the next remembered area replaces it.
    if (!stored.isEmpty())
        lastArea_ = SavedCaptureArea::fromJson(stored);
}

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

void LastCaptureAreaStore::remember(const AreaSelectionResult& selection)
{
    const QRectF r = selection.sourceRect.normalized();
    // The test uses normalized sides, so a drag up or to the left counts like any other; a side of
    // exactly 24 is kept.
    if (r.width() < minimumSide || r.height() < minimumSide)
        return;
    const SavedCaptureArea area{selection.displayID, r.x(), r.y(), r.width(), r.height()};

    QMutexLocker locker(&lock_);
    lastArea_ = area;
    // The settings object belongs to the GUI thread; from elsewhere the write goes
    // there and stores whatever area is newest when it runs, so the file still
    // ends with the last area set in memory.
    if (QThread::currentThread() == writer_->thread()) {
        writeLocked();
        return;
    }
    // The threads differ here, so the call is queued and does not run inside the lock held now. It
    // has to lock for itself, because lastArea_ may be changed again before it runs.
    QMetaObject::invokeMethod(writer_.get(), [this] {
        QMutexLocker again(&lock_);
        writeLocked();
    });
}

void LastCaptureAreaStore::writeLocked()
{
    if (lastArea_)
        defaults_.setData(storageKey, lastArea_->toJson());
}
