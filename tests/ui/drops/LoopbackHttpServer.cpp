/*
 * Answers one request per connection from the table of routes, driven wholly by socket signals, so
 * a test must keep its event loop running to get a reply. Each connection has its own buffer and
 * BodyStream, shared by the handlers set up in onConnection(). Once the request head is complete
 * it is recorded, the response head is written and pump() starts the body; bytesWritten then calls
 * pump() again until it closes the connection. A path without a route gets a 404.
 */
#include "ui/drops/LoopbackHttpServer.h"

#include <QTcpSocket>

#include <memory>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

// Writes the body in slices as the socket drains.
struct BodyStream {
    QByteArray body;
    qint64 total = 0;
    qint64 sent = 0;

    void pump(QTcpSocket* socket)
    {
        constexpr qint64 slice = 1 << 18;
        // Stops once 4 * 262144 = 1048576 bytes wait in the socket. A 100-byte body padded to
        // 60000000 goes out as 100 bytes, then 228 full slices of zeros and a last one of 231068.
        while (sent < total && socket->bytesToWrite() < 4 * slice && socket->state() == QAbstractSocket::ConnectedState) {
            const qint64 n = std::min(slice, total - sent);
            QByteArray chunk;
            if (sent < body.size())
                chunk = body.mid(sent, std::min<qint64>(n, body.size() - sent));
            else
                chunk = QByteArray(int(n), '\0');
            sent += socket->write(chunk);
        }
        if (sent >= total && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    }
};

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

QString LoopbackHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

QList<QByteArray> LoopbackHttpServer::requestsFor(const QString& path) const
{
    QList<QByteArray> found;
    // The space after the path keeps "/p.png" from matching a longer path that starts the same.
    for (const QByteArray& head : requests_)
        if (head.startsWith("GET " + path.toUtf8() + " "))
            found.append(head);
    return found;
}

void LoopbackHttpServer::onConnection()
{
    // One signal can stand for several waiting connections, so all are taken.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        auto stream = std::make_shared<BodyStream>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, stream] { stream->pump(socket); });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, stream] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            // The head may arrive in pieces; a total above 0 means this connection has been
            // answered.
            if (end < 0 || stream->total > 0)
                return;
            const QByteArray head = buffer->left(end);
            requests_.append(head);
            const QByteArray path = head.split(' ').value(1);
            const Answer answer = routes_.value(QString::fromUtf8(path), Answer{404, {}, "missing", -1, true});
            const qint64 total = std::max<qint64>(answer.totalSize, answer.body.size());
            QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
            for (const auto& [name, value] : answer.headers)
                response += name + ": " + value + "\r\n";
            if (answer.announceLength)
                response += "Content-Length: " + QByteArray::number(total) + "\r\n";
            response += "Connection: close\r\n\r\n";
            socket->write(response);
            stream->body = answer.body;
            stream->total = std::max<qint64>(total, 1) ;
            // An empty body counts as one byte already sent: the connection is marked answered,
            // nothing is written, and it closes once the head has drained.
            stream->sent = total == 0 ? 1 : 0;
            stream->pump(socket);
        });
    }
}
