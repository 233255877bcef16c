#pragma once

#include <QLocale>
#include <QString>

// File sizes as people read them in a file manager: decimal units, "0 KB",
// "1 byte", "532 bytes", "12 KB", "1.5 MB", "1.23 GB". Immutable, so any thread
// may use the shared one without a lock.
class ByteCountFormatter {
public:
    QString string(qint64 byteCount) const;
};

const ByteCountFormatter& sharedByteCountFormatter();

// Memory amounts: 1024-based "bytes", "KB", "MB", "GB", "TB"; whole numbers up
// to KB, one decimal for MB, two from GB, trailing zeros dropped, the locale's
// decimal separator: "512 MB", "12.3 GB", "16 GB". A pure function, so any
// thread may call it.
QString formatMemoryByteCount(quint64 byteCount, const QLocale& locale = QLocale());
