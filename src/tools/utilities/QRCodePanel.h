#pragma once

#include "tools/utilities/FloatingUtilityPanel.h"

// The QR code's floating window: 420 × 520 at every opening, 20 above the
// middle of the screen, down to 380 × 460.
class QRCodePanel : public FloatingUtilityPanel {
public:
    static constexpr QSize panelSize{420, 520};
    static constexpr QSize minimumPanelSize{380, 460};
    static constexpr int raiseAboveCentre = 20;

    explicit QRCodePanel(QWidget* parent = nullptr)
        : FloatingUtilityPanel(panelSize, minimumPanelSize, parent, raiseAboveCentre)
    {
        setObjectName(QStringLiteral("QRCodePanel"));
    }
};
