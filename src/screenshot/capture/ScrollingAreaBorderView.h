#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/controls/DashedAreaBorder.h"

#include <QRegion>

// The dashed line around a scrolling capture's area, in the screenshot tool's colour.
class ScrollingAreaBorderView : public DashedAreaBorder {
    Q_OBJECT
public:
    explicit ScrollingAreaBorderView(const ToolTheme& theme, QWidget* parent = nullptr);
    ~ScrollingAreaBorderView() override;

    static constexpr double lineWidth = 2.5;
    static constexpr double cornerRadius = 4;
    static constexpr double outset = 3;

    static QRegion dashRegion(const QSize& size) { return DashedAreaBorder::dashRegion(size, lineWidth, cornerRadius); }
};
