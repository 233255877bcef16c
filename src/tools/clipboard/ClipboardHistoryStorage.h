#pragma once

#include "tools/clipboard/ClipboardBlobs.h"
#include "tools/clipboard/ClipboardRecords.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <optional>

// The history on disk: reads the stored history once, saves the history a
// moment after it changed, writes image blobs and deletes those no entry
// names. Files are read and written on one serial worker.
class ClipboardHistoryStorage : public QObject {
    Q_OBJECT
public:
    static constexpr int saveDelayMs = 450;

    struct Services {
        // "Clipboard" in the application data folder.
        QString clipboardFolder;
        // The history in memory, as it is to be saved.
        const ClipboardHistory& history;
        // Puts the stored entries into the history in memory.
        std::function<void(QList<ClipboardEntry>)> applyLoadedEntries;
        // Runs on the worker before the stored history is read (tests hold the load with it).
        std::function<void()> loadHold = {};
    };

    explicit ClipboardHistoryStorage(Services services, QObject* parent = nullptr);
    ~ClipboardHistoryStorage() override;

    // Starts reading the stored history.
    void loadHistory();
    // True once the stored history has been read (or found missing).
    bool hasLoaded() const { return loaded_; }
    // A save 0.45 s after the last call.
    void schedulePersist();
    void persistNow();
    bool hasPendingSave() const { return persistTimer_.isActive(); }
    // The stored history merged, a waiting save written, every save on disk.
    void saveBeforeQuit();

    QString blobsFolder() const;
    // A captured image as history content, its blob written on the worker and
    // kept until a save lists it (see blobArrived).
    QFuture<std::optional<ClipboardContent>> makeImageContent(const ClipboardImagePayload& payload);
    // The entry of that blob reached the history (or was refused): the next save decides.
    void blobArrived(const QString& name);

Q_SIGNALS:
    // A save reached the disk (or failed to).
    void saved();

private:
    // Puts the read history in memory (waiting for it when called early, as on quit)
    // and runs the save that waited for it.
    void finishLoad();
    // Blob names written for captures whose entries have not reached a save yet.
    QSet<QString> blobsToKeep(qint64 snapshot);

    QString clipboardFolder_;
    const ClipboardHistory& history_;
    std::function<void(QList<ClipboardEntry>)> applyLoadedEntries_;
    std::function<void()> loadHold_;
    QTimer persistTimer_;
    bool loaded_ = false;
    bool persistAfterLoad_ = false;
    QFuture<std::optional<QList<ClipboardEntry>>> load_;
    // One worker thread, so its jobs run one after another in submission order.
    QThreadPool saveQueue_;

    QMutex blobsMutex_;
    // Blob name → number of the first save snapshot taken after its entry
    // reached the history (-1 while on its way).
    QHash<QString, qint64> pendingBlobs_;
    qint64 snapshots_ = 0;
};
