/*
 * Asks a web service for the caller's public address and accepts the answer only when its whole
 * text parses as one IP address. fetchPublicAddress starts the request on a network manager owned
 * by context. The time limit and the size limit both act by aborting the reply, so success and
 * failure alike end in the finished handler. That handler passes status and body to
 * publicAddressFromAnswer and hands the result to done.
 */
#include "tools/network/PublicAddressFetch.h"

#include "platform/Logging.h"

#include <QHostAddress>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>

namespace {

constexpr int transferTimeoutMs = 4000;
constexpr int deadlineMs = 5000;
// The longest IPv6 text, one with an IPv4 tail, has 45 characters, so 48 fits every plain address.
constexpr int maximumAddressLength = 48;
// Far more than any address: a page is not read to its end.
constexpr qint64 maximumBodyBytes = 4096;

} // namespace

std::optional<QString> publicAddressFromAnswer(int status, const QByteArray& body)
{
    if (status < 200 || status > 299)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works lazily: building the QString runs it, so hasError() means something only
    // after this line.
    const QString text = QString(decoder(body)).trimmed();
    if (decoder.hasError() || text.isEmpty() || text.size() > maximumAddressLength)
        return std::nullopt;
    // Only a plain IPv4 or IPv6 address is shown; anything else is a failed check.
    const QHostAddress address(text);
    // QHostAddress also accepts a scoped address such as "fe80::1%eth0"; its scope makes sense
    // only on one machine, so it is refused.
    const bool plain = address.protocol() == QAbstractSocket::IPv4Protocol
                       || (address.protocol() == QAbstractSocket::IPv6Protocol && address.scopeId().isEmpty());
    if (!plain)
        return std::nullopt;
    return text;
}

void fetchPublicAddress(const PublicAddressService& service, QObject* context,
                        std::function<void(std::optional<QString>)> done)
{
    if (!service.url.isValid() || service.url.scheme() != QLatin1String("https")) {
        qCWarning(lcNetwork, "Public address check refused: %s is not an https address",
                  qPrintable(service.url.toDisplayString()));
        // Queued rather than called directly, so done never runs before this function has
        // returned, and is dropped if context goes first.
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    auto* manager = new QNetworkAccessManager(context);
    QNetworkRequest request(service.url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(transferTimeoutMs);
    if (!service.caCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // This replaces the default authorities rather than adding to them.
        tls.setCaCertificates(service.caCertificates);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = manager->get(request);
    // The transfer timeout starts again with each bit of progress, so a slow trickle could outlast
    // it; this timer bounds the whole request and goes with the reply.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(deadlineMs);
    // Nothing reads the body before finished, so bytesAvailable() is all that has arrived: 4096
    // bytes pass, 4097 abort.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > maximumBodyBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply, done = std::move(done)] {
        std::optional<QString> address;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= maximumBodyBytes)
            address = publicAddressFromAnswer(status, reply->readAll());
        // The address itself is the user's; only the outcome goes to the log.
        if (address)
            qCDebug(lcNetwork, "Public address check of %s answered", qPrintable(reply->url().host()));
        else
            qCWarning(lcNetwork, "Public address check of %s failed: %s (HTTP %d)", qPrintable(reply->url().host()),
                      reply->error() == QNetworkReply::NoError ? "no plain address in the answer"
                                                               : qPrintable(reply->errorString()),
                      status);
        // The manager finishes with the reply, then goes.
        reply->deleteLater();
        // Deletion is deferred because this handler runs inside the reply's own signal, and done,
        // which the handler owns, is still to be called.
        manager->deleteLater();
        done(address);
    });
}
