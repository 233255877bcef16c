#pragma once

#include "screenshot/capture/ScrollingCaptureSessionController.h"
#include "services/theme/Appearance.h"

#include <QColor>
#include <QString>

#include <optional>

struct ToolTheme;

// What the scrolling capture HUD says about the session: its status line and
// the note about sticky bars left out of the image.
namespace ScrollingCaptureStatus {

struct Line {
    // English key; shown through localized().
    QString text;
    QString symbol;
    QColor color;

    friend bool operator==(const Line&, const Line&) = default;
};

Line statusLine(ScrollingCaptureSessionController::StatusKind kind, const ToolTheme& theme, ColorScheme scheme);

// English key of the note, none when neither bar was found.
std::optional<QString> filterNote(int detectedStickyHeader, int detectedStickyFooter);

// The desktop's blue, beside the green and orange of StatusColors.
QColor blue(ColorScheme scheme);

} // namespace ScrollingCaptureStatus
