#pragma once

#include "services/theme/ToolTheme.h"

#include <QRegion>
#include <QWidget>

// The dashed line around the captured area, as a window of its own that fills
// the area grown by 3 on every side. It never takes a click or the focus, sits
// above other windows on every desktop, and is one of Brimora's own windows, so
// the frames of the capture leave it out.
class ScrollingAreaBorderView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollingAreaBorderView(const ToolTheme& theme, QWidget* parent = nullptr);
    ~ScrollingAreaBorderView() override;

    static constexpr double lineWidth = 2.5;
    static constexpr double cornerRadius = 4;
    static constexpr double outset = 3;

    // The dashes of a view of that size: without a compositor the window is cut
    // to them, so the page shows between the dashes.
    static QRegion dashRegion(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolTheme theme_;
};
