#pragma once

#include "framework/ToolManifest.h"

#include <QByteArray>

// The microphone as PulseAudio (or PipeWire's PulseAudio service) offers it,
// asked on a connection and main loop of our own that never waits beyond
// timeoutMs in total. Empty server: the default one; nothing is ever spawned.
//  - granted: at least one source that is not the monitor of a sink;
//  - denied: the server refused us, did not answer in time, or offers only
//    sink monitors (nothing that records a voice);
//  - notDetermined: no sound server listens at all; like a missing camera
//    node, nothing has refused us yet, the sound service is simply not there.
PermissionStatus microphoneStatus(const QByteArray& server, int timeoutMs);
