#pragma once

#include "platform/CaptureInputWatch.h"

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <QUuid>

class ScreenDropShelfController;

// Closing the shelf on Escape, on a click outside it and after a result: the
// input monitors of a dismissable stage and the result's auto-dismiss timer.
class DropShelfDismissal : public QObject {
    Q_OBJECT
public:
    explicit DropShelfDismissal(ScreenDropShelfController& shelf);

    void installDismissMonitors();
    void removeDismissMonitors();
    bool dismissMonitorsInstalled() const { return dismissWatch_.isOn(); }
    void scheduleAutoDismiss(double seconds);
    void stopAutoDismiss() { autoDismissTimer_.stop(); }
    bool autoDismissArmed() const { return autoDismissTimer_.isActive(); }
    // The pointer entered (true) or left the completed card.
    void setResultHovering(bool hovering);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dismissesNow() const;
    void dismissIfOutside(QPoint globalPosition);
    void otherApplicationEscape();
    void otherApplicationClick(Qt::MouseButton button, QPoint globalPosition);

    ScreenDropShelfController& shelf_;
    CaptureInputWatch dismissWatch_{this};
    QTimer autoDismissTimer_;
    QUuid autoDismissToken_;
};
