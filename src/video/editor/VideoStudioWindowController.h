#pragma once

#include "services/purge/PurgeScheduler.h"
#include "services/theme/Appearance.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class MemoryPurgeCenter;
class QWidget;
class ThemeManager;

// A new editor window's content size and minimum size for a screen's visible frame.
struct EditorWindowSizes {
    QSizeF content;
    QSizeF minimum;
};

// The Studio Editor windows, at most one per recording, each holding the
// editor view. Keeps them in the theme's appearance and, once the last one
// is gone, gives back the video engine's render caches. GUI thread.
class VideoStudioWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int deferredPurgeDelayMs = 450;

    struct Options {
        // Runs the delayed purge and the editors' debounces; the controller's own timers when null.
        PurgeScheduler* scheduler = nullptr;
        // Windows follow the application palette when null.
        ThemeManager* theme = nullptr;
    };

    explicit VideoStudioWindowController(MemoryPurgeCenter& purgeCenter, QObject* parent = nullptr);
    VideoStudioWindowController(MemoryPurgeCenter& purgeCenter, Options options, QObject* parent = nullptr);
    ~VideoStudioWindowController() override;
    static VideoStudioWindowController& shared();

    // Open windows by recording URL.
    const QHash<QUrl, QPointer<QWidget>>& windows() const { return windows_; }

    // Brings the recording's window forward, or opens one. Pending purges are
    // cancelled and the will-open steps run first (the recordings library
    // releases its preview player there).
    void open(const QUrl& url);
    // Closes the recording's window, if one is open, then runs the idle purge.
    void close(const QUrl& url);
    // With no window left: gives back the render caches now and once more
    // 0.45 s later, unless a window opens meanwhile.
    void purgeCachesIfIdle();

    // Runs before every open; a later call replaces the step of that name.
    void setWillOpenStep(const QString& name, std::function<void()> step);

    // Every open window held dark or light, or following the application (none).
    void applyAppearance(std::optional<ColorScheme> appearance);
    static std::optional<ColorScheme> windowAppearance(AppAppearance appearance);

    // "Brimora Studio Editor — %@", looked up and filled with the file name.
    static QString windowTitle(const QUrl& url);
    static EditorWindowSizes editorWindowSizes(const QRectF& visibleFrame);

Q_SIGNALS:
    void windowsChanged();

private:
    void windowWillClose(const QUrl& url);
    void purgeNow(bool wallpapers);
    void applyAppearanceTo(QWidget* window, std::optional<ColorScheme> appearance) const;
    std::optional<ColorScheme> currentAppearance() const;

    MemoryPurgeCenter& purgeCenter_;
    std::unique_ptr<PurgeScheduler> ownScheduler_;
    PurgeScheduler& scheduler_;
    QPointer<ThemeManager> theme_;
    QHash<QUrl, QPointer<QWidget>> windows_;
    QHash<QString, std::function<void()>> willOpenSteps_;
    PurgeScheduler::TaskID deferredPurgeTask_ = 0;
};
