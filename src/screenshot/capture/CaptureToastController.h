#pragma once

#include "ui/toast/ToastPanelDeleter.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>

class CaptureToastPanel;
class CaptureToastView;
class FloatingPanelSystem;
class LocalizationCenter;
class ThemeManager;

// The card that announces a finished capture, bottom right of the screen under
// the pointer; one at a time, gone after 4.5 s unless the pointer rests on it.
class CaptureToastController : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    CaptureToastController(ThemeManager& themeManager, LocalizationCenter& l10n,
                           std::unique_ptr<FloatingPanelSystem> windowSystem, QObject* parent = nullptr);
    ~CaptureToastController() override;

    static CaptureToastController& shared();

    // Texts come looked up. An empty onSavePNG / onPin leaves that button out;
    // with neither the card is the smaller text form.
    void show(const QImage& image, const QString& title, const QString& subtitle, Action onSavePNG, Action onPin,
              Action onTap);
    void hide();
    void hoverChanged(bool inside);

    // The panel while a toast is up (tests look at it).
    QWidget* panel() const;

    // The steps behind show(); each acts only for the toast it was started for.
    void scheduleHide(double seconds);
    void dismissIfCurrent(const QUuid& token);

    QUuid toastToken() const { return toastToken_; }
    // The one panel, made on the first presentation and kept; null before that.
    CaptureToastPanel* toastPanel() const;
    CaptureToastView* view() const;
    // Milliseconds until the pending hide, or -1 with none.
    int pendingHideRemaining() const { return hideWorkItem_.isActive() ? hideWorkItem_.remainingTime() : -1; }

private:
    struct Pending {
        QString title;
        QString subtitle;
        Action onSavePNG;
        Action onPin;
        Action onTap;
    };

    void presentPanel(const QUuid& token, const Pending& pending, const QPixmap& thumbnail);
    QRect chooseVisibleFrame() const;
    void layOutPanel();
    Action hidingFirst(Action action);

    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    std::unique_ptr<FloatingPanelSystem> windowSystem_;
    std::unique_ptr<CaptureToastPanel, ToastPanelDeleter> panel_;
    QTimer hideWorkItem_;
    QUuid hideToken_;
    QUuid toastToken_ = QUuid::createUuid();
    QRect visibleFrame_;
};
