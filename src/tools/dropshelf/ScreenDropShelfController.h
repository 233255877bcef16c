#pragma once

#include "tools/dropshelf/DropShelfPosition.h"
#include "tools/dropshelf/DropShelfServices.h"
#include "tools/dropshelf/DropShelfDismissal.h"
#include "tools/dropshelf/DropShelfDragWatcher.h"
#include "tools/dropshelf/DropShelfPlacement.h"
#include "tools/dropshelf/DropShelfRouting.h"
#include "tools/dropshelf/DropShelfStash.h"
#include "tools/dropshelf/DropShelfStudioOpener.h"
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

// The drop shelf: one floating panel that offers tiles for files being dragged
// and shows the stages of quick actions. It owns the pieces that hold the
// shelf's state and is the one place that hands each its neighbours; views
// observe the pieces and every control calls one of their operations. A stage
// is entered only through placement().show() and the panel closed only
// through placement().hide(). GUI thread.
class ScreenDropShelfController : public QObject {
    Q_OBJECT
public:
    using Services = DropShelfServices;

    explicit ScreenDropShelfController(Services services, QObject* parent = nullptr);
    ~ScreenDropShelfController() override;
    static ScreenDropShelfController& shared();

    // Every member filled: the process-wide services stand in for the empty ones.
    const Services& services() const { return services_; }

    DropShelfPlacement& placement() { return placement_; }
    DropShelfDismissal& dismissal() { return dismissal_; }
    DropShelfDragWatcher& dragWatcher() { return dragWatcher_; }
    DropShelfTileDrops& tileDrops() { return tileDrops_; }
    DropShelfRouting& routing() { return routing_; }
    DropShelfQuickOptions& quickOptions() { return quickOptions_; }
    QuickJobRunner& jobs() { return jobs_; }
    PDFPasswordPrompter& passwords() { return passwords_; }
    DropShelfStash& stash() { return stash_; }
    const DropShelfStudioOpener& studioOpener() const { return studioOpener_; }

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
    // Built in this order; a piece may be handed one built after it, which it
    // does not use before the controller's constructor has finished.
    DropShelfPlacement placement_;
    DropShelfStudioOpener studioOpener_;
    DropShelfDismissal dismissal_;
    DropShelfTileDrops tileDrops_;
    DropShelfDragWatcher dragWatcher_;
    QuickJobRunner jobs_;
    PDFPasswordPrompter passwords_;
    DropShelfQuickOptions quickOptions_;
    DropShelfRouting routing_;
    DropShelfStash stash_;
};
