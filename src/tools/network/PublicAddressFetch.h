#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

// The service that answers a GET with the caller's public address as plain text.
struct PublicAddressService {
    QUrl url = QUrl(QStringLiteral("https://api.ipify.org"));
    // Empty: the system's authorities.
    QList<QSslCertificate> caCertificates;
};

// The address in an answer: a 2xx status and a UTF-8 body that, trimmed, is a
// plain IPv4 or IPv6 address.
std::optional<QString> publicAddressFromAnswer(int status, const QByteArray& body);

// One GET of the service on a network manager of its own (no cache, no stored
// cookies), 4 s without progress or 5 s in all; done runs on context's thread
// with the address, or nothing when the request failed. Nothing runs when
// context is gone first.
void fetchPublicAddress(const PublicAddressService& service, QObject* context,
                        std::function<void(std::optional<QString>)> done);
