#pragma once

#include <QString>

// Replaces the clipboard's contents with this text alone, as plain text, so no
// other program mistakes it for a file or a picture. GUI thread.
void copyPlainTextToClipboard(const QString& text);
