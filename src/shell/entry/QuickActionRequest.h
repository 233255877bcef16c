#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The folder the file-manager actions drop their requests into:
// <data folder>/QuickActionQueue. Never created by the reader.
QString quickActionQueueFolder();

// Reads one request file (absolute paths, each followed by a NUL byte) and
// deletes it. A bad name is ignored and the file left alone; a request that is
// not a private regular file of ours, or is too large, is deleted unread.
QList<QUrl> readQuickActionRequest(const QString& name, const QString& queueFolder);

inline constexpr qint64 kMaxQuickActionRequestBytes = 4 * 1024 * 1024;
