#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

// A drop whose source only promises its file (the X direct-save protocol).

// The promised name when the drag makes that promise for an image, a PDF, a
// movie or a sound; nothing otherwise.
std::optional<QString> promisedDroppableName(const QMimeData& mime);

// Has the source write the promised file into a new staging folder (12 s at
// most), or writes the drag's raw data there when the source asks for that.
// The file, or nothing with the empty folder removed. Blocks until the source
// answers: the exchange must end before the drop does.
// `dropWindow` is the native window the drop landed on.
std::optional<QUrl> receiveDirectSave(const QString& promisedName, const QMimeData& mime, quint32 dropWindow);
