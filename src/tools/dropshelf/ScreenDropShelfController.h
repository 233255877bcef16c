#pragma once

#include "tools/dropshelf/DropShelfPosition.h"
#include "services/theme/Appearance.h"
#include "tools/dropshelf/DropShelfDismissal.h"
#include "tools/dropshelf/DropShelfDragWatcher.h"
#include "tools/dropshelf/DropShelfPlacement.h"
#include "tools/dropshelf/DropShelfRouting.h"
#include "tools/dropshelf/DropShelfStash.h"
#include "tools/dropshelf/DropShelfTileDrops.h"
#include "tools/dropshelf/DropShelfQuickOptions.h"
#include "tools/dropshelf/PDFPasswordPrompter.h"
#include "tools/dropshelf/QuickJobRunner.h"

#include <QObject>
#include <QPoint>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class DropShelfSettings;
class AppNavigation;
class DragSelection;
class FloatingPanelSystem;
class GlobalInputMonitor;
class JobEngine;
class MemoryPurgeCenter;
class SettingsStore;
class ToolRegistry;
struct ToolTheme;
struct StudioToastOptions;

// The drop shelf: one floating panel that offers tiles for files being dragged
// and shows the stages of quick actions. It owns the pieces that hold the
// shelf's state and lets them reach one another; views observe the pieces and
// every control calls one of their operations. A stage is entered only through
// placement().show() and the panel closed only through placement().hide(). GUI thread.
class ScreenDropShelfController : public QObject {
    Q_OBJECT
public:
    // What the shelf works with; an empty member stands for the process-wide one.
    struct Services {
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

    explicit ScreenDropShelfController(Services services, QObject* parent = nullptr);
    ~ScreenDropShelfController() override;
    static ScreenDropShelfController& shared();

    // Every member filled: the process-wide services stand in for the empty ones.
    const Services& services() const { return services_; }

    DropShelfPlacement& placement() const { return *placement_; }
    DropShelfDismissal& dismissal() const { return *dismissal_; }
    DropShelfDragWatcher& dragWatcher() const { return *dragWatcher_; }
    DropShelfTileDrops& tileDrops() const { return *tileDrops_; }
    DropShelfRouting& routing() const { return *routing_; }
    DropShelfQuickOptions& quickOptions() const { return *quickOptions_; }
    QuickJobRunner& jobs() const { return *jobs_; }
    PDFPasswordPrompter& passwords() const { return *passwords_; }
    DropShelfStash& stash() const { return *stash_; }

    // Start-up: drag watching follows the setting from now on.
    void start();
    // Releases a hidden panel and prunes staged drops nothing refers to.
    void purgeMemory();

    // Whether finished outputs show in the file manager by themselves.
    bool autoRevealInFileManager() const;
    // The user's font size as a scale of the views' base sizes.
    double fontScale() const;
    DropShelfPosition shelfPosition() const;

private:
    Services services_;
    std::unique_ptr<DropShelfPlacement> placement_;
    std::unique_ptr<DropShelfDismissal> dismissal_;
    std::unique_ptr<DropShelfDragWatcher> dragWatcher_;
    std::unique_ptr<DropShelfTileDrops> tileDrops_;
    std::unique_ptr<DropShelfRouting> routing_;
    std::unique_ptr<DropShelfQuickOptions> quickOptions_;
    std::unique_ptr<QuickJobRunner> jobs_;
    std::unique_ptr<PDFPasswordPrompter> passwords_;
    std::unique_ptr<DropShelfStash> stash_;
};
