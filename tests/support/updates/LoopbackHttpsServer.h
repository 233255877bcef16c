#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <memory>

class QSslServer;
class QSslSocket;

// A test CA and a server certificate for 127.0.0.1 that it signed, made with
// the openssl command in a folder of their own.
struct TestCertificates {
    QString caFile;
    QString certificateFile;
    QString keyFile;
    QSslCertificate ca;
    QSslCertificate certificate;
    QSslKey key;

    // Empty certificates when openssl failed.
    static TestCertificates make(const QString& folder, const QString& caName);
};

// An HTTPS server on 127.0.0.1 only, with a fixed answer per path. Every
// request is logged with the time since the server started. HTTP/1.1, one
// request per connection.
class LoopbackHttpsServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        // How long the answer waits once the request has come.
        int delayMs = 0;
    };
    struct Request {
        QString path;
        qint64 atMs = 0;
    };

    explicit LoopbackHttpsServer(const TestCertificates& certificates, QObject* parent = nullptr);
    ~LoopbackHttpsServer() override;

    bool isListening() const;
    quint16 port() const;
    // https://127.0.0.1:PORT + path
    QString url(const QString& path) const;

    void setAnswer(const QString& path, Answer answer) { answers_.insert(path, std::move(answer)); }
    const QList<Request>& requests() const { return requests_; }
    int requestCount(const QString& path) const;
    void clearRequests() { requests_.clear(); }
    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    void serve(QSslSocket* socket);

    std::unique_ptr<QSslServer> server_;
    QHash<QString, Answer> answers_;
    QList<Request> requests_;
    QElapsedTimer clock_;
};
