#pragma once

#include "tools/dropshelf/FileStash.h"
#include "tools/dropshelf/ShelfStage.h"

#include <QList>
#include <QObject>
#include <QUrl>

class DropShelfDismissal;
class DropShelfDragWatcher;
class DropShelfPlacement;
class DropShelfQuickOptions;
class DropShelfRouting;
class DropShelfStudioOpener;
class DropShelfTileDrops;
class QuickJobRunner;
struct DropShelfServices;

// The file stash: references to the user's files, held for this session only,
// with the batch actions for its mix of files and the ZIP export.
class DropShelfStash : public QObject {
    Q_OBJECT
public:
    DropShelfStash(const DropShelfServices& services, DropShelfPlacement& placement, DropShelfDismissal& dismissal,
                   DropShelfDragWatcher& dragWatcher, DropShelfTileDrops& tileDrops, QuickJobRunner& jobs,
                   DropShelfQuickOptions& quickOptions, DropShelfRouting& routing,
                   const DropShelfStudioOpener& opener);

    const FileStashState& stashState() const { return stashState_; }
    void setStashState(const FileStashState& state);
    // Adds the existing files not yet held and shows the stash; hides when it stays empty.
    void stashFiles(const QList<QUrl>& files);
    // Shows the stash without its vanished files, or hides a stash stage left empty.
    void presentStash();
    void removeFromStash(const QUrl& url);
    void clearStash(bool hideIfShowing);
    void runStashBatchAction(FileStashBatchAction action);

Q_SIGNALS:
    void stashStateChanged();

private:
    bool isShowing() const;

    const DropShelfServices& services_;
    DropShelfPlacement& placement_;
    DropShelfDismissal& dismissal_;
    DropShelfDragWatcher& dragWatcher_;
    DropShelfTileDrops& tileDrops_;
    QuickJobRunner& jobs_;
    DropShelfQuickOptions& quickOptions_;
    DropShelfRouting& routing_;
    const DropShelfStudioOpener& opener_;
    FileStashState stashState_;
};
