#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

template <typename T>
class QFutureWatcher;

// A capture's reduced picture, decoded off the GUI thread once the card is in
// view; a placeholder until then or when the file cannot be read.
class CaptureHistoryThumbnailView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxPixelSize = 360;
    static constexpr double cornerRadius = 7;

    explicit CaptureHistoryThumbnailView(QString path, QWidget* parent = nullptr);
    ~CaptureHistoryThumbnailView() override;

    const QString& path() const { return path_; }
    const QImage& thumbnail() const { return thumbnail_; }
    bool isLoading() const { return loading_; }
    // Starts the decode unless it ran or runs already.
    void load();
    void setColors(const QColor& primary, const QColor& secondary);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString path_;
    QImage thumbnail_;
    bool loading_ = false;
    bool loaded_ = false;
    QColor primary_;
    QColor secondary_;
};
