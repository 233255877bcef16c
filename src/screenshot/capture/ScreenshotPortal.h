#pragma once

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QString>

// The desktop's own interactive screenshot (org.freedesktop.portal.Screenshot
// over the session bus), for an area taken without Brimora's overlay. A null
// image when no portal answers, the user cancels or the file cannot be read;
// the file the portal wrote is read and then removed. GUI thread.
class ScreenshotPortal : public QObject {
    Q_OBJECT
public:
    static QFuture<QImage> take();

    ~ScreenshotPortal() override;

private Q_SLOTS:
    void handleResponse(uint response, const QVariantMap& results);

private:
    explicit ScreenshotPortal(QPromise<QImage> promise);
    void request();
    void finish(const QImage& image);

    QPromise<QImage> promise_;
    QString requestPath_;
    QDateTime askedAt_;
    bool finished_ = false;
};
