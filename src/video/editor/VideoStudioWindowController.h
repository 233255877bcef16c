#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class MemoryPurgeCenter;
class QWidget;

// The Studio Editor windows, at most one per recording. Until the editor
// fills it, a window shows its movie in a preview player. GUI thread.
class VideoStudioWindowController : public QObject {
    Q_OBJECT
public:
    explicit VideoStudioWindowController(MemoryPurgeCenter& purgeCenter, QObject* parent = nullptr);
    ~VideoStudioWindowController() override;
    static VideoStudioWindowController& shared();

    // Open windows by recording URL.
    const QHash<QUrl, QPointer<QWidget>>& windows() const { return windows_; }

    // Brings the recording's window forward, or opens one. Pending purges are
    // cancelled and the will-open steps run first (the recordings library
    // releases its preview player there).
    void open(const QUrl& url);
    // Closes the recording's window, if one is open.
    void close(const QUrl& url);

    // Runs before every open; a later call replaces the step of that name.
    void setWillOpenStep(const QString& name, std::function<void()> step);

    // "Brimora Studio Editor — %@", looked up and filled with the file name.
    static QString windowTitle(const QUrl& url);

Q_SIGNALS:
    void windowsChanged();

private:
    void forget(const QUrl& url);

    MemoryPurgeCenter& purgeCenter_;
    QHash<QUrl, QPointer<QWidget>> windows_;
    QHash<QString, std::function<void()>> willOpenSteps_;
};
