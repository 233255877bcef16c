#pragma once

#include "screenshot/capture/CaptureTimerDelay.h"

#include <QObject>
#include <QPointer>

#include <QWidget>

// The floating bar that offers every capture action in one place.
class AllInOneCaptureHUDController : public QObject {
    Q_OBJECT
public:
    explicit AllInOneCaptureHUDController(QObject* parent = nullptr);
    ~AllInOneCaptureHUDController() override;
    static AllInOneCaptureHUDController& shared();

    // Shows the bar when hidden, hides it when shown; a toggle within 0.15 s of
    // the last accepted one is ignored.
    void toggle();
    void show();
    void hide();

    bool isVisible() const { return visible_; }
    CaptureTimerDelay timerDelay() const { return timerDelay_; }
    void setTimerDelay(CaptureTimerDelay delay);
    QWidget* panel() const { return panel_; }

Q_SIGNALS:
    void visibleChanged(bool);
    void timerDelayChanged(CaptureTimerDelay);

private:
    CaptureTimerDelay timerDelay_ = CaptureTimerDelay::off;
    bool visible_ = false;
    QPointer<QWidget> panel_;
};
