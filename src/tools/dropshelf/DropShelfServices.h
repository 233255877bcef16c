#pragma once

#include "services/theme/Appearance.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AppNavigation;
class DragSelection;
class DropShelfSettings;
class FloatingPanelSystem;
class GlobalInputMonitor;
class JobEngine;
class MemoryPurgeCenter;
class QObject;
class QWidget;
class ScreenDropShelfController;
class SettingsStore;
class ToolRegistry;
struct StudioToastOptions;
struct ToolTheme;

// What the shelf works with; an empty member stands for the process-wide one.
struct DropShelfServices {
    ToolRegistry* registry = nullptr;
    AppNavigation* navigation = nullptr;
    // Whether the shelf comes up, and where.
    DropShelfSettings* shelfSettings = nullptr;
    // Where the repeat memory is kept.
    SettingsStore* settings = nullptr;
    std::function<AppFontSize()> fontSize;
    // The job engine's choice to show finished outputs in the file manager.
    std::function<bool()> autoRevealInFileManager;
    // Monotonic seconds.
    std::function<double()> clock;
    std::function<std::unique_ptr<GlobalInputMonitor>()> makeInputMonitor;
    std::function<std::unique_ptr<FloatingPanelSystem>()> makeWindowSystem;
    // The panel's content, made anew for every panel; none: an empty body.
    std::function<QWidget*(ScreenDropShelfController&)> makeRootView;
    DragSelection* dragSelection = nullptr;
    // The pointer in Qt's global coordinates.
    std::function<QPoint()> pointer;
    // Runs work once the shelf's clock has moved on by the seconds given.
    std::function<void(double seconds, QObject* context, std::function<void()> work)> after;
    // Where the shelf's purge handler goes.
    MemoryPurgeCenter* purgeCenter = nullptr;
    // The files pinned screenshots offer for dragging.
    std::function<QList<QUrl>()> pinnedDragFiles;
    // Runs a prune of the drop staging folder off the GUI thread.
    std::function<void(std::function<void()> prune)> runInBackground;
    // The drop staging folder; none: the default one.
    std::optional<QString> stagingFolder;
    // Runs the quick actions; none: the shared engine.
    JobEngine* jobEngine = nullptr;
    // Shows a toast (title and subtitle already looked up); none: the shared toast controller.
    std::function<void(const QString& title, const QString& subtitle, const QString& symbol,
                       const ToolTheme& theme, const StudioToastOptions& options)>
        showToast;
};
