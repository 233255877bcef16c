#include "screenshot/capture/ScreenshotPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QUrl>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The picture at a file URL the portal handed back, read whole so the file can go.
QImage readPortalFile(const QString& uri, const QDateTime& askedAt)
{
    const QUrl url(uri);
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return {};
    QImageReader reader(path);
    const QImage image = reader.read();
    // Only the file this request made is removed, never an older one of the same name.
    if (info.lastModified() >= askedAt.addSecs(-1))
        QFile::remove(path);
    return image;
}

} // namespace

QFuture<QImage> ScreenshotPortal::take()
{
    QPromise<QImage> promise;
    promise.start();
    QFuture<QImage> future = promise.future();
    auto* portal = new ScreenshotPortal(std::move(promise));
    portal->request();
    return future;
}

ScreenshotPortal::ScreenshotPortal(QPromise<QImage> promise) : promise_(std::move(promise)) {}

ScreenshotPortal::~ScreenshotPortal()
{
    if (!finished_) {
        promise_.addResult(QImage());
        promise_.finish();
    }
}

void ScreenshotPortal::request()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        finish(QImage());
        return;
    }
    // The request object's path is known before the call (from our bus name and a
    // token of ours), so its Response cannot slip by before we listen.
    const QString token = QStringLiteral("brimora%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    requestPath_ = portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus.connect(portalService, requestPath_, requestInterface, QStringLiteral("Response"), this,
                SLOT(handleResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), true);
    options.insert(QStringLiteral("modal"), true);
    call << QString() << options;
    askedAt_ = QDateTime::currentDateTime();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finishedCall) {
        finishedCall->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finishedCall;
        // No portal on this desktop (or it refused): nothing, and no message.
        if (reply.isError()) {
            finish(QImage());
            return;
        }
        // Portals older than the handle token answer on a path of their own choosing.
        const QString handle = reply.value().path();
        if (!finished_ && handle != requestPath_) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            bus.disconnect(portalService, requestPath_, requestInterface, QStringLiteral("Response"), this,
                           SLOT(handleResponse(uint, QVariantMap)));
            requestPath_ = handle;
            bus.connect(portalService, requestPath_, requestInterface, QStringLiteral("Response"), this,
                        SLOT(handleResponse(uint, QVariantMap)));
        }
    });
}

void ScreenshotPortal::handleResponse(uint response, const QVariantMap& results)
{
    if (response != 0) {
        finish(QImage());
        return;
    }
    finish(readPortalFile(results.value(QStringLiteral("uri")).toString(), askedAt_));
}

void ScreenshotPortal::finish(const QImage& image)
{
    if (finished_)
        return;
    finished_ = true;
    QDBusConnection::sessionBus().disconnect(portalService, requestPath_, requestInterface, QStringLiteral("Response"),
                                             this, SLOT(handleResponse(uint, QVariantMap)));
    promise_.addResult(image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32));
    promise_.finish();
    deleteLater();
}
