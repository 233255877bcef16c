#pragma once

#include "services/theme/Appearance.h"

#include <QColor>
#include <QWidget>

// The opaque colour behind a Studio page: sRGB 0.145, 0.145, 0.152 in dark,
// 0.949, 0.949, 0.961 in light.
QColor studioPageColor(ColorScheme scheme);

// A one-point line across its parent in the separator colour of its palette.
class Hairline : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
