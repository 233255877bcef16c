#pragma once

#include <QList>
#include <QUrl>

// The file URLs of a list that name an existing file or folder, with their paths
// cleaned ("a/./b/../c" → "a/c"), each path once, in the given order.
QList<QUrl> existingFileURLs(const QList<QUrl>& urls);
