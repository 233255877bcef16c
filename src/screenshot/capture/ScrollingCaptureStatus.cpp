/*
 * Turns a session's status and sticky-bar measurements into what the HUD displays. Nothing is
 * stored here: each answer depends on the arguments alone, so a caller asks again when the status,
 * theme or color scheme changes. Texts are returned as English keys, leaving translation to
 * whoever shows them.
 */
#include "screenshot/capture/ScrollingCaptureStatus.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/ToolTheme.h"
#include "ui/pages/StatusColors.h"

namespace ScrollingCaptureStatus {

using StatusKind = ScrollingCaptureSessionController::StatusKind;

Line statusLine(StatusKind kind, const ToolTheme& theme, ColorScheme scheme)
{
    // There is no default case, so a compiler that checks enum switches can point out a StatusKind
    // added without a line.
    switch (kind) {
    case StatusKind::ready:
        return {BRIMORA_TEXT("Scroll down slowly…"), QStringLiteral("arrow.down.circle"), theme.primary};
    case StatusKind::capturing:
        return {BRIMORA_TEXT("Capturing… keep scrolling slowly"), QStringLiteral("record.circle.fill"),
                StatusColors::green(scheme)};
    case StatusKind::tooFast:
        return {BRIMORA_TEXT("Scroll slower to match"), QStringLiteral("exclamationmark.triangle.fill"),
                StatusColors::orange(scheme)};
    case StatusKind::autoScrolling:
        return {BRIMORA_TEXT("Auto-scrolling…"), QStringLiteral("arrow.down.to.line.circle.fill"), blue(scheme)};
    case StatusKind::reachedBottom:
        return {BRIMORA_TEXT("Reached bottom — click Done"), QStringLiteral("checkmark.circle.fill"),
                StatusColors::green(scheme)};
    case StatusKind::maxHeightReached:
        return {BRIMORA_TEXT("Max height reached — click Done"), QStringLiteral("checkmark.seal.fill"),
                StatusColors::green(scheme)};
    case StatusKind::accessibilityNeeded:
        // Auto-scroll posts its wheel clicks through XTest; without it the user scrolls by hand.
        return {BRIMORA_TEXT("Synthetic input (XTEST) is unavailable: scroll manually"),
                QStringLiteral("hand.raised.fill"), StatusColors::orange(scheme)};
    }
    // Reached only by a value outside the enumerators; the line then has empty strings and an
    // invalid color.
    return {};
}

std::optional<QString> filterNote(int detectedStickyHeader, int detectedStickyFooter)
{
    // Zero or less means no bar was found: 64 and 0 give the header note, 0 and 0 give none.
    const bool header = detectedStickyHeader >= 1;
    const bool footer = detectedStickyFooter >= 1;
    // Must come before the single-bar tests, or the header test would answer for both.
    if (header && footer)
        return BRIMORA_TEXT("Header & footer filtered");
    if (header)
        return BRIMORA_TEXT("Sticky header excluded");
    if (footer)
        return BRIMORA_TEXT("Sticky footer excluded");
    return std::nullopt;
}

QColor blue(ColorScheme scheme) { return scheme == ColorScheme::dark ? QColor(10, 132, 255) : QColor(0, 122, 255); }

} // namespace ScrollingCaptureStatus
