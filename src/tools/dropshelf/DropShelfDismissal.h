#pragma once

#include "platform/CaptureInputWatch.h"

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <QUuid>

class DropShelfPlacement;
class ShelfStage;
struct DropShelfServices;

// Closing the shelf on Escape, on a click outside it and after a result: the
// input monitors of a dismissable stage and the result's auto-dismiss timer.
class DropShelfDismissal : public QObject {
    Q_OBJECT
public:
    DropShelfDismissal(const DropShelfServices& services, DropShelfPlacement& placement);

    // A stage is up: a dismissable one is watched, a result goes by itself.
    void followStage(const ShelfStage& stage);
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

    const DropShelfServices& services_;
    DropShelfPlacement& placement_;
    CaptureInputWatch dismissWatch_{this};
    QTimer autoDismissTimer_;
    QUuid autoDismissToken_;
};
