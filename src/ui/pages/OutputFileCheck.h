#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QThreadPool;
template <typename T> class QFutureWatcher;

// Finds which of a job's output files are still on disk, on a worker thread:
// a slow or hung file system never stalls the page. Only the newest check
// reports; an older one still running is forgotten.
class OutputFileCheck : public QObject {
    Q_OBJECT
public:
    // Whether something exists at the file's path; runs on a worker thread.
    using Probe = std::function<bool(const QUrl& file)>;
    static bool fileExists(const QUrl& file);

    explicit OutputFileCheck(Probe probe = &OutputFileCheck::fileExists, QThreadPool* pool = nullptr,
                             QObject* parent = nullptr);
    ~OutputFileCheck() override;

    // Starts a check of the files; `finished` follows on this object's thread.
    void start(const QList<QUrl>& files);
    bool isRunning() const { return running_; }

Q_SIGNALS:
    // The files found, in the given order.
    void finished(const QList<QUrl>& existing);

private:
    Probe probe_;
    QThreadPool* pool_;
    QFutureWatcher<QList<QUrl>>* watcher_ = nullptr;
    bool running_ = false;
};
