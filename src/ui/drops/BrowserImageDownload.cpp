/*
 * Fetches one image over the network and turns its bytes into a file, driven by signals on an
 * object that deletes itself once it has reported. begin() arms the overall timer and request()
 * issues one GET per hop, so a redirect passes through onFinished() and followRedirect() back into
 * request(). onMetaData() and onReadyRead() enforce the size limit while body_ grows. A complete
 * body goes to writeDownloadedImage() on a worker, whose result reaches finish(). Network failures
 * go through fail(); finished_ marks the network part as settled, so late signals are ignored.
 */
#include "ui/drops/BrowserImageDownload.h"

#include "imaging/BoundedImageLoader.h"
#include "platform/AtomicFileWrite.h"
#include "services/futures/WaitingWork.h"
#include "ui/drops/DropStaging.h"
#include "ui/drops/ImageVocabulary.h"

#include <QDir>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtConcurrent>

namespace {

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }
bool isRedirect(int status) { return status >= 300 && status <= 399; }

// The last path component without its final extension: "photo.jpg" gives "photo" and "a.tar.gz"
// gives "a.tar". A dot in first place is no extension, so ".png" stays whole; a path ending in a
// slash gives an empty name.
QString baseNameOf(const QUrl& url)
{
    const QString last = QFileInfo(url.path()).fileName();
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? last.left(dot) : last;
}

// Runs on a worker thread: the image is decoded before anything is written.
std::optional<QUrl> writeDownloadedImage(const QByteArray& body, const std::optional<QString>& mimeType,
                                         const QUrl& url, const std::optional<QString>& suggestedName)
{
    // Comes first so that bytes which do not decode leave no staging folder behind.
    const std::optional<QString> extension = imageFileExtension(body, mimeType, url);
    if (!extension)
        return std::nullopt;
    const std::optional<QString> folder = makeDropStagingFolder();
    if (!folder)
        return std::nullopt;
    // A suggested name wins as soon as it is present, even if empty; the URL's own name is used
    // only when there is none.
    const std::optional<QString> base = suggestedName ? suggestedName : std::optional<QString>(baseNameOf(url));
    const QString path = QDir(*folder).filePath(safeImageFileName(base, url, *extension));
    if (!writeFileAtomically(path, body)) {
        QDir().rmdir(*folder);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}

} // namespace

const QByteArray BrowserImageDownload::userAgent = QByteArrayLiteral("Mozilla/5.0 (X11; Linux x86_64)");

std::optional<QString> imageFileExtension(const QByteArray& data, const std::optional<QString>& responseMIMEType,
                                          const QUrl& url)
{
    if (!decodeBoundedImage(data))
        return std::nullopt;
    static const QMimeDatabase db;
    if (auto byContent = imageExtensionForTypeIdentifier(db.mimeTypeForData(data).name()))
        return byContent;
    if (responseMIMEType)
        if (auto byServer = imageExtensionForMIMEType(*responseMIMEType))
            return byServer;
    const QString fromURL = QFileInfo(url.path()).suffix().toLower();
    if (knownImageExtensions().contains(fromURL))
        return fromURL;
    // The bytes did decode, but no source named a known extension. This only labels the file;
    // nothing is converted to PNG.
    return QStringLiteral("png");
}

void BrowserImageDownload::start(const QUrl& url, const std::optional<QString>& suggestedName, QObject* context,
                                 Completion done, const Limits& limits)
{
    auto* download = new BrowserImageDownload(url, suggestedName, std::move(done), limits, context);
    // A refused address fails inside this call, so the completion can run before start() returns.
    download->begin();
}

BrowserImageDownload::BrowserImageDownload(const QUrl& url, const std::optional<QString>& suggestedName,
                                           Completion done, const Limits& limits, QObject* parent)
    : QObject(parent)
    , url_(url)
    , suggestedName_(suggestedName)
    , done_(std::move(done))
    , limits_(limits)
    , network_(std::make_unique<QNetworkAccessManager>())
{
}

BrowserImageDownload::~BrowserImageDownload()
{
    // Disconnecting first keeps abort(), which emits finished(), from calling back into a
    // half-destroyed object. The completion is not called on this path.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        delete reply_;
    }
}

void BrowserImageDownload::begin()
{
    // Started once for the whole chain, so redirects share the total time, while the idle timeout
    // in request() applies to each hop anew. By default that is 12000 ms overall and 8000 ms
    // without progress.
    totalTimer_ = new QTimer(this);
    totalTimer_->setSingleShot(true);
    connect(totalTimer_, &QTimer::timeout, this, &BrowserImageDownload::fail);
    totalTimer_->start(limits_.totalTimeoutMs);
    request(url_);
}

void BrowserImageDownload::request(const QUrl& url)
{
    if (!isWebScheme(url) || url.host().isEmpty()) {
        fail();
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", userAgent);
    // Nothing of the user's browsing goes along, and nothing is kept.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Every hop is checked here before it is taken.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(limits_.idleTimeoutMs);

    // A redirect arrives here from the old reply's own finished() signal, so that reply must not
    // be deleted on the spot.
    if (reply_) {
        reply_->disconnect(this);
        reply_->deleteLater();
    }
    body_.clear();
    reply_ = network_->get(request);
    // Qt's own buffer stays small; the limit is enforced on what we take.
    reply_->setReadBufferSize(1 << 20);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &BrowserImageDownload::onMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &BrowserImageDownload::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &BrowserImageDownload::onFinished);
}

int BrowserImageDownload::statusCode() const
{
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void BrowserImageDownload::onMetaData()
{
    const int status = statusCode();
    // An absent status reads as 0 and is left for onFinished() to judge, as are redirects, whose
    // announced length says nothing about the image.
    if (status < 200 || isRedirect(status))
        return;
    if (!isSuccess(status)) {
        fail();
        return;
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
        const qint64 announced = length.toLongLong();
        if (announced > limits_.maxBytes) {
            fail();
            return;
        }
        if (announced > 0)
            body_.reserve(qsizetype(announced));
    }
}

void BrowserImageDownload::onReadyRead()
{
    if (finished_ || !isSuccess(statusCode()))
        return;
    const qint64 available = reply_->bytesAvailable();
    // Checked before reading, because the announced length may be missing or wrong. With the
    // default limit, 49,500,000 bytes held plus 600,000 waiting fails, while exactly 50,000,000
    // passes.
    if (body_.size() + available > limits_.maxBytes) {
        fail();
        return;
    }
    body_.append(reply_->read(available));
}

void BrowserImageDownload::followRedirect()
{
    const QUrl location = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // The count rises before the comparison: with a limit of 10 the tenth redirect is followed and
    // the eleventh fails. A 3xx reply without a target fails too.
    if (location.isEmpty() || ++redirects_ > limits_.maxRedirects) {
        fail();
        return;
    }
    // A relative target such as "/b.png" is resolved against the address just fetched; request()
    // then checks scheme and host again.
    request(reply_->url().resolved(location));
}

void BrowserImageDownload::onFinished()
{
    if (finished_)
        return;
    if (isRedirect(statusCode()) && reply_->error() == QNetworkReply::NoError) {
        followRedirect();
        return;
    }
    if (reply_->error() != QNetworkReply::NoError || !isSuccess(statusCode())) {
        fail();
        return;
    }
    // Takes whatever is still buffered. This last read can exceed the limit and fail, hence the
    // second look at finished_.
    onReadyRead();
    if (finished_)
        return;
    if (body_.isEmpty()) {
        fail();
        return;
    }
    totalTimer_->stop();
    // The reply's type may come from a redirected address, but url_ below is still the one first
    // asked for, so names derive from that.
    const QVariant type = reply_->header(QNetworkRequest::ContentTypeHeader);
    const std::optional<QString> mimeType = type.isValid() ? std::optional<QString>(type.toString()) : std::nullopt;
    auto* watcher = new QFutureWatcher<std::optional<QUrl>>(this);
    // The watcher is a child of this object, so if the download is destroyed while the worker
    // runs, no result is delivered.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { finish(watcher->result()); });
    watcher->setFuture(runWaiting(writeDownloadedImage, std::exchange(body_, {}), mimeType, url_, suggestedName_));
    finished_ = true;
}

void BrowserImageDownload::fail()
{
    if (finished_)
        return;
    // Set before abort(), which emits finished() at once; onFinished() would otherwise call fail()
    // again and report twice.
    finished_ = true;
    if (reply_)
        reply_->abort();
    finish(std::nullopt);
}

void BrowserImageDownload::finish(std::optional<QUrl> file)
{
    if (totalTimer_)
        totalTimer_->stop();
    // Moved to a local and called last, so the callback may even destroy the context, and this
    // object with it, without a member being touched afterwards.
    Completion done = std::exchange(done_, nullptr);
    deleteLater();
    if (done)
        done(std::move(file));
}
