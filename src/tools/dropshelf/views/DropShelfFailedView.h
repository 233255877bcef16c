#pragma once

#include "tools/dropshelf/ShelfStage.h"

#include <QPointer>
#include <QWidget>

class ScreenDropShelfController;
class StudioButton;

// The failed stage: the message, and retry, the Studio or close.
class DropShelfFailedView : public QWidget {
    Q_OBJECT
public:
    DropShelfFailedView(QuickDropFailure failure, ScreenDropShelfController& controller, QWidget* parent = nullptr);
    StudioButton* tryAgainButton() const { return tryAgain_; }
    StudioButton* openInStudioButton() const { return openInStudio_; }
    // Where the red symbol is drawn, in the view's coordinates.
    QRect symbolRect() const;

private:
    QuickDropFailure failure_;
    QPointer<ScreenDropShelfController> controller_;
    QWidget* symbol_ = nullptr;
    StudioButton* tryAgain_ = nullptr;
    StudioButton* openInStudio_ = nullptr;
};
