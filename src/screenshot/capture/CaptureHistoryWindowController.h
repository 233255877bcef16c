#pragma once

#include "screenshot/capture/CaptureHistorySheetView.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

class ScreenshotShortcutController;

// The standalone "Capture History" window.
class CaptureHistoryWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr QSize windowSize{680, 470};
    static constexpr QSize minimumWindowSize{520, 360};

    // The sheet's services, and the capture controller that takes an edited
    // image; empty members stand for the process-wide ones.
    struct Services {
        CaptureHistorySheetView::Services sheet;
        ScreenshotShortcutController* capture = nullptr;
    };

    explicit CaptureHistoryWindowController(QObject* parent = nullptr);
    explicit CaptureHistoryWindowController(Services services, QObject* parent = nullptr);
    ~CaptureHistoryWindowController() override;
    static CaptureHistoryWindowController& shared();

    // Brings the window forward, building it when there is none.
    void show();
    // Done: drops the window; the next show builds a new one.
    void close();
    // Edit: closes the window and hands the image to the screenshot tool.
    void openInEditor(const QImage& image);

    QWidget* window() const { return window_; }
    CaptureHistorySheetView* sheet() const { return sheet_; }

private:
    ScreenshotShortcutController& capture() const;

    Services services_;
    QPointer<QWidget> window_;
    QPointer<CaptureHistorySheetView> sheet_;
};
