#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The extension for downloaded bytes: nothing unless they decode as an image;
// then the decoded type, else the server's MIME type, else the URL's image
// extension, else "png".
std::optional<QString> imageFileExtension(const QByteArray& data, const std::optional<QString>& responseMIMEType,
                                          const QUrl& url);

// One web image fetched without cookies or cache, over http and https only (every
// redirect checked), within a byte limit counted on what is read and fixed
// time limits, decoded and then written into a new staging folder.
class BrowserImageDownload : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxBytes = 50'000'000;
        int idleTimeoutMs = 8000;
        int totalTimeoutMs = 12000;
        int maxRedirects = 10;
    };
    using Completion = std::function<void(std::optional<QUrl>)>;

    // `done` is called once, on this thread, unless `context` goes away first
    // (the download is then abandoned).
    static void start(const QUrl& url, const std::optional<QString>& suggestedName, QObject* context,
                      Completion done, const Limits& limits);
    static void start(const QUrl& url, const std::optional<QString>& suggestedName, QObject* context, Completion done)
    {
        start(url, suggestedName, context, std::move(done), Limits{});
    }

    static const QByteArray userAgent;

private:
    BrowserImageDownload(const QUrl& url, const std::optional<QString>& suggestedName, Completion done,
                         const Limits& limits, QObject* parent);
    ~BrowserImageDownload() override;

    void begin();
    void request(const QUrl& url);
    void onMetaData();
    void onReadyRead();
    void followRedirect();
    void onFinished();
    void fail();
    void finish(std::optional<QUrl> file);
    int statusCode() const;

    QUrl url_;
    std::optional<QString> suggestedName_;
    Completion done_;
    Limits limits_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;
    QTimer* totalTimer_ = nullptr;
    QByteArray body_;
    int redirects_ = 0;
    bool finished_ = false;
};
