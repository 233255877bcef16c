/*
 * Supplies the dashed border's look: the tool's primary colour at 0.92 opacity, with the line
 * width, corner radius and outset declared in the header.
 */
#include "screenshot/capture/ScrollingAreaBorderView.h"

#include "ui/controls/ColorOpacity.h"

ScrollingAreaBorderView::ScrollingAreaBorderView(const ToolTheme& theme, QWidget* parent)
    : DashedAreaBorder(Look{withAlpha(theme.primary, 0.92), lineWidth, cornerRadius, outset}, parent)
{
    setObjectName(QStringLiteral("ScrollingAreaBorderView"));
}

ScrollingAreaBorderView::~ScrollingAreaBorderView() = default;
