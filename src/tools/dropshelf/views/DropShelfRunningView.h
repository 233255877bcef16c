#pragma once

#include "tools/dropshelf/ShelfStage.h"

#include <QPointer>
#include <QWidget>

class ElidedLabel;
class LinearProgressBar;
class ScreenDropShelfController;
class StudioButton;

// The running stage: the job's progress with cancel and close.
class DropShelfRunningView : public QWidget {
    Q_OBJECT
public:
    DropShelfRunningView(QuickDropRunningState state, ScreenDropShelfController& controller,
                         QWidget* parent = nullptr);
    // The nearest whole percentage, halves away from zero: 0.125 → "13%".
    static QString percentText(double progress);
    QString shownPercent() const;
    StudioButton* cancelButton() const { return cancel_; }
    StudioButton* closeButton() const { return close_; }

private:
    double progress() const;

    QuickDropRunningState state_;
    QPointer<ScreenDropShelfController> controller_;
    ElidedLabel* percent_ = nullptr;
    LinearProgressBar* bar_ = nullptr;
    StudioButton* cancel_ = nullptr;
    StudioButton* close_ = nullptr;
};
