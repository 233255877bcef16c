#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QMimeData;

// What one read of the clipboard gave.
struct ClipboardRead {
    // The owner's targets in its order; empty when nothing could be read.
    QStringList types;
    // The data of each target asked for that the owner listed and delivered.
    QHash<QString, QByteArray> data;
    // Targets asked for whose data was larger than their cap (not read).
    QSet<QString> oversized;
};

// The system clipboard (the X11 CLIPBOARD selection; PRIMARY is never read),
// with a change count that every change of its owner advances. Reads run on
// a worker over a connection of their own, each bounded in time and size, so
// a hung or vanished owner only means nothing readable. GUI thread.
class SystemClipboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    struct Wanted {
        QString target;
        qint64 maxBytes = 0;
    };

    virtual qint64 changeCount() = 0;
    // Reads the targets, then the data of each wanted target the owner lists;
    // with firstOnly, only up to the first that gives data or is too large.
    virtual QFuture<ClipboardRead> read(const QList<Wanted>& wanted, bool firstOnly = false) = 0;
    // Takes the clipboard with this data as one of our own writes: the owner
    // change it causes is counted now, so the returned count covers it.
    virtual qint64 writeOwn(QMimeData* data) = 0;
    // False when the latest change left the clipboard with no owner, so there
    // is nothing to read; true when it has one or that is not known.
    virtual bool hasOwner() { return true; }

    // The X11 clipboard of DISPLAY, else one that stays empty.
    static SystemClipboard& shared();

Q_SIGNALS:
    void changed();
};

// A clipboard that stays empty: where there is no display.
class EmptySystemClipboard final : public SystemClipboard {
public:
    qint64 changeCount() override { return 0; }
    QFuture<ClipboardRead> read(const QList<Wanted>&, bool) override;
    qint64 writeOwn(QMimeData* data) override;
};
