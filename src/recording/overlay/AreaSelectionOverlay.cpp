#include "recording/overlay/AreaSelectionOverlay.h"

#include <QFuture>

// Placeholder until the overlay lands: no selection.
QFuture<std::optional<AreaSelectionResult>> selectArea(const QString&)
{
    return QtFuture::makeReadyFuture(std::optional<AreaSelectionResult>());
}
