#pragma once

#include <QString>

// A file base name for an exported screenshot: trimmed, an image extension
// dropped, runs of characters no file system takes turned into one "-", at most
// 120 characters; the fallback when nothing is left.
QString sanitizedExportFileName(const QString& name, const QString& fallback);
