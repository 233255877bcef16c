#pragma once

#include "tools/dropshelf/DropShelfPosition.h"
#include "services/theme/Appearance.h"

#include <QRect>
#include <QRectF>
#include <QSizeF>

class QScreen;
class ShelfStage;
struct QuickDropResult;

// The panel's size and place. Rectangles here have y growing upward from the
// bottom of the primary screen, in logical pixels; the adapter at the end turns
// them into Qt's top-left coordinates.
namespace DropShelfGeometry {

// Halves away from zero.
double round(double value);

// 12 without a top safe-area inset; otherwise the inset + 8 − the menu bar's
// height, never below 12.
double topInset(double safeAreaTop, double menuBarHeight);

// 1.14 for the large font size, else 1.
double sizeScale(AppFontSize fontSize);
// 0.88, 1 or 1.14: the scale the completed card is measured at.
double completedScale(AppFontSize fontSize);

// What the frame depends on besides the stage.
struct Context {
    QRectF visibleFrame;
    double topInset = 12;
    DropShelfPosition position = DropShelfPosition::topCenter;
    AppFontSize fontSize = AppFontSize::medium;
    int tileCount = 0;
    int stashCount = 0;
    bool stashHasBatchActions = false;
    // How many batch buttons the stash shows; past four they take a third row.
    int stashBatchActionCount = 0;
    bool autoRevealInFileManager = true;
};

QSizeF panelSize(const ShelfStage& stage, const Context& context);
// Sized by stage, placed by position, kept inside the visible frame.
QRectF panelFrame(const ShelfStage& stage, const Context& context);
// The frame moved toward the configured edge (up for the top centre).
QRectF offsetTowardEdge(const QRectF& frame, DropShelfPosition position, double distance);

// scale: completedScale(); maxWidth: the visible width less 36.
QSizeF completedPanelSize(const QuickDropResult& result, double scale, double maxWidth, bool autoRevealInFileManager);
// Rows of removed-metadata chips at the width, measured in the system font.
int removedCategoryRowCount(const QuickDropResult& result, double scale, double availableWidth);

// Between y-up rectangles and Qt's: flips about the primary screen's bottom
// edge (its geometry's y + height, in Qt coordinates). The same both ways.
QRectF flipped(const QRectF& rect, double primaryBottom);

// A Qt screen in y-up terms: its frame and its available (work area) frame.
struct Screen {
    QRectF frame;
    QRectF visibleFrame;
};
Screen screen(const QScreen& screen);

} // namespace DropShelfGeometry
