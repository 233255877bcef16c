#pragma once

#include <QString>

// Every tool's id, in one place. Settings, job history and favourites store
// these strings, so a value here never changes.
namespace ToolID {
inline const QString recordScreen = QStringLiteral("video.record-screen");
inline const QString screenshot = QStringLiteral("images.screenshot");
inline const QString displays = QStringLiteral("screen.displays");
inline const QString removeBackground = QStringLiteral("images.remove-background");
inline const QString convertImages = QStringLiteral("images.convert");
inline const QString optimizeImages = QStringLiteral("images.optimize");
inline const QString convertVideo = QStringLiteral("video.convert-video");
inline const QString windowManager = QStringLiteral("windows.window-manager");
inline const QString clipboardManager = QStringLiteral("files.clipboard-manager");
inline const QString fileManagerCutPaste = QStringLiteral("files.finder-cut-paste");
inline const QString freeUpSpace = QStringLiteral("files.free-up-space");
inline const QString pdfStudio = QStringLiteral("files.pdf-studio");
// The shelf's stash runs jobs of its own, though the shelf is no Studio tool.
inline const QString dropShelf = QStringLiteral("files.drop-shelf");
} // namespace ToolID
