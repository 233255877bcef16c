#pragma once

#include <QString>

// File sizes as people read them in a file manager: decimal units, "Zero KB",
// "1 byte", "532 bytes", "12 KB", "1.5 MB", "1.23 GB". Immutable, so any thread
// may use the shared one without a lock.
class ByteCountFormatter {
public:
    QString string(qint64 byteCount) const;
};

const ByteCountFormatter& sharedByteCountFormatter();
