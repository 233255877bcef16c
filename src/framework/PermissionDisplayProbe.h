#pragma once

#include "framework/ToolManifest.h"

#include <QByteArray>

// Probes of the X display, each on a connection of its own opened for the call
// (empty display name: $DISPLAY). A display that cannot be reached, or does not
// answer within timeoutMs, denies; neither probe reports notDetermined.

// Granted when the server lets us read a 1 × 1 area of the root window.
PermissionStatus screenReadingStatus(const QByteArray& display, int timeoutMs);

// Granted when a window manager answers the EWMH check (_NET_SUPPORTING_WM_CHECK
// on the root names a window that names itself) and the server offers XTEST
// and XInput 2: what moving windows, posting input and watching it need.
PermissionStatus inputControlStatus(const QByteArray& display, int timeoutMs);
