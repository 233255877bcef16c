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

    static inline const QString purgeHandlerName = QStringLiteral("screenCaptureClipboard");

    // Copies are ordered by when they were asked for, not by when their image
    // was ready: a copy takes its ticket on the GUI thread when it is asked for.
    quint64 reserveWrite() { return ++lastTicket_; }
    enum class Outcome { written, superseded, failed };
    // Replaces the clipboard's contents, unless a copy asked for later has been
    // written already (superseded, counted, not a failure).
    Outcome write(const QByteArray& pngData, quint64 ticket);
    Outcome writeText(const QString& text, quint64 ticket);
    // A copy asked for and written now; false when the clipboard could not be taken.
    bool write(const QByteArray& pngData) { return write(pngData, reserveWrite()) == Outcome::written; }
    int supersededWrites() const { return supersededWrites_; }
    // Any level: releases the last capture's PNG when the clipboard changed since.
    void purge();
    // True while the last capture written still holds its PNG.
    bool holdsCapture() const;

private:
    bool changedSinceWrite() const;

    QClipboard& clipboard_;
    MemoryPurgeCenter& purgeCenter_;
    // Whether a copy must give way to one asked for later and already written.
    bool supersede(quint64 ticket);

    QPointer<CaptureMimeData> retained_;
    quint64 lastTicket_ = 0;
    quint64 writtenTicket_ = 0;
    int supersededWrites_ = 0;
    bool purgeHandlerStored_ = false;
};
