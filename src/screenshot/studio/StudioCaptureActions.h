#pragma once

#include "screenshot/capture/CaptureTimerDelay.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

class AllInOneCaptureHUDController;
class AppNavigation;
class CaptureHistoryStore;
class LocalizationCenter;
class QDialog;
class QWidget;
class ScreenshotStudioStore;
class ThemeManager;

// Captures into the Studio page, the clipboard's image, the capture history
// sheet and the auto-detect switch. The timed captures read the shared
// self-timer at the tap.
class StudioCaptureActions : public QObject {
    Q_OBJECT
public:
    struct Services {
        ScreenshotStudioStore& store;
        AppNavigation& navigation;
        CaptureHistoryStore& history;
        AllInOneCaptureHUDController& captureBar;
        ThemeManager& themeManager;
        LocalizationCenter& l10n;
    };

    enum class CaptureKind { area, previousArea, window, fullScreen, text };

    // dialogParent is the page: the history sheet is window-modal over it.
    StudioCaptureActions(Services services, QWidget& dialogParent, QObject* parent = nullptr);

    // The capture history's label of a kind ("Area" …; none for text), not looked up.
    static QString captureSourceLabel(CaptureKind kind);
    void runTimedCapture(CaptureKind kind);
    void captureAreaIntoStudio(CaptureTimerDelay delay);
    void capturePreviousAreaIntoStudio(CaptureTimerDelay delay);
    void captureWindowIntoStudio(CaptureTimerDelay delay);
    void captureFullScreenIntoStudio(CaptureTimerDelay delay);
    void captureTextIntoStudio(CaptureTimerDelay delay);
    void startScrollingCaptureIntoStudio();
    void finishScrollingCapture(const QImage& image);
    // Clipboard image: PNG, else TIFF, else another image type, decoded off the GUI thread.
    void pasteClipboardImage();
    void pinClipboardFromStudio();
    void toggleAutoDetect();
    // The capture history in a window-modal dialog while shown.
    bool showHistorySheet() const { return !historySheet_.isNull(); }
    void setShowHistorySheet(bool show);
    QDialog* historySheet() const;
    void openHistoryImage(const QImage& image, const QString& name);

Q_SIGNALS:
    // A text capture became the Studio image: imageID is the identity the load gave it.
    void textCaptureLoaded(const QImage& image, const QUuid& imageID);

private:
    void deliverCapture(const QImage& image, const QString& sourceLabel);
    void deliverOrReport(const QFuture<QImage>& capture, CaptureKind kind);
    void reportCaptureFailure();
    // The failure message only when screen reading is not allowed.
    void reportCaptureFailureWithoutPermission();
    void runCaptureOCR(const QImage& image);

    ScreenshotStudioStore& store_;
    AppNavigation& navigation_;
    CaptureHistoryStore& history_;
    AllInOneCaptureHUDController& captureBar_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    QWidget& dialogParent_;
    QPointer<QDialog> historySheet_;
};
