#include "recording/overlay/CountdownOverlay.h"

#include <QFuture>

// Placeholder until the bubble lands.
QFuture<bool> CountdownOverlay::run(int seconds)
{
    return QtFuture::makeReadyFuture(seconds < 1);
}
