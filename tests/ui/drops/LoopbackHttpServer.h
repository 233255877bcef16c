#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A small HTTP/1.1 server on 127.0.0.1 for download tests: fixed answers per
// path, bodies streamed so that large ones never sit in memory whole, and every
// request's head kept for inspection.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // When above body.size(), the body is padded with zero bytes to this size.
        qint64 totalSize = -1;
        // Announce the length; without it the body ends when the connection closes.
        bool announceLength = true;
    };

    LoopbackHttpServer();

    void route(const QString& path, Answer answer) { routes_.insert(path, std::move(answer)); }
    QString url(const QString& path) const;
    quint16 port() const { return server_.serverPort(); }

    // The request heads received so far, oldest first.
    const QList<QByteArray>& requests() const { return requests_; }
    QList<QByteArray> requestsFor(const QString& path) const;

private:
    void onConnection();

    QTcpServer server_;
    QHash<QString, Answer> routes_;
    QList<QByteArray> requests_;
};
