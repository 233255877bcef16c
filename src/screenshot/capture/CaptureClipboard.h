#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class CaptureMimeData;
class MemoryPurgeCenter;
class QClipboard;

// Writes captures to the clipboard and keeps track of the last one written, so
// a memory purge can give its PNG back once another copy replaced it. GUI thread.
class CaptureClipboard : public QObject {
    Q_OBJECT
public:
    CaptureClipboard(QClipboard& clipboard, MemoryPurgeCenter& purgeCenter, QObject* parent = nullptr);
    static CaptureClipboard& shared();

    static inline const QString purgeHandlerName = QStringLiteral("screenCapturePasteboard");

    // Replaces the clipboard's contents; false when the clipboard could not be taken.
    bool write(const QByteArray& pngData);
    // Any level: releases the last capture's PNG when the clipboard changed since.
    void purge();
    // True while the last capture written still holds its PNG.
    bool holdsCapture() const;

private:
    bool changedSinceWrite() const;

    QClipboard& clipboard_;
    MemoryPurgeCenter& purgeCenter_;
    QPointer<CaptureMimeData> retained_;
    bool purgeHandlerStored_ = false;
};
