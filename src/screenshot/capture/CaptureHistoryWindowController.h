#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <QWidget>

// The standalone "Capture History" window.
class CaptureHistoryWindowController : public QObject {
    Q_OBJECT
public:
    explicit CaptureHistoryWindowController(QObject* parent = nullptr);
    ~CaptureHistoryWindowController() override;
    static CaptureHistoryWindowController& shared();

    // Brings the window forward, building it when there is none.
    void show();
    // Done: drops the window; the next show builds a new one.
    void close();
    // Edit: closes the window and hands the image to the screenshot tool.
    void openInEditor(const QImage& image);

    QWidget* window() const { return window_; }

private:
    QPointer<QWidget> window_;
};
