#pragma once

#include "framework/ToolManifest.h"
#include "tools/dropshelf/DropShelfAction.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class AppNavigation;
class DropShelfDragWatcher;
class DropShelfPlacement;
class DropShelfQuickOptions;
class DropShelfStash;
class DropShelfStudioOpener;
class DropShelfTileDrops;
class QuickJobRunner;
struct DropShelfServices;

// Drop tiles and drop routing: the tiles offered for dragged files, where a
// drop or a click on one leads, and the ways out to the Studio window.
class DropShelfRouting : public QObject {
    Q_OBJECT
public:
    DropShelfRouting(const DropShelfServices& services, DropShelfPlacement& placement, DropShelfTileDrops& tileDrops,
                     DropShelfDragWatcher& dragWatcher, DropShelfQuickOptions& quickOptions, DropShelfStash& stash,
                     QuickJobRunner& jobs, const DropShelfStudioOpener& opener);

    const QString& draggedFileSummary() const { return draggedFileSummary_; }
    const QList<DropShelfAction>& actions() const { return actions_; }
    void setDraggedFileSummary(const QString& summary);
    void setActions(const QList<DropShelfAction>& actions);

    QList<DropShelfAction> tileList(const QList<QUrl>& urls) const;
    // The tiles for dragged media that names no file yet (a web image).
    QList<DropShelfAction> promisedImageTiles() const;
    // The tiles of the registered tools among ids, in their order.
    QList<DropShelfAction> registeredTools(const QStringList& ids) const;
    // Files dropped on a tile, once they have been read.
    void performDrop(const QList<QUrl>& urls, const DropShelfAction& tile);
    // A click on a tile: only the preview acts on it.
    void activateTile(const DropShelfAction& tile);
    // A drop on the panel outside any tile: its files open in the Studio.
    void dropOnPanel(const QList<QUrl>& urls);
    // Puts the files on the clipboard and shows the completed stage.
    void copyToClipboard(const QList<QUrl>& files);

    // The openers leave the shelf for the Studio window.
    void openToolFromShelf(const ToolManifest& manifest, const QList<QUrl>& files,
                           const std::optional<QString>& subtab = std::nullopt);
    // Merge and images-to-PDF take every dropped file, the other tabs the
    // targeted ones (those PDF Studio takes) when there are any.
    void openPDFTabFromShelf(const QString& tab, const QList<QUrl>& files, const QList<QUrl>& targetedFiles);
    void openFilesInStudio(const QList<QUrl>& files);
    void openClipboardFromShelf();

Q_SIGNALS:
    void draggedFileSummaryChanged();
    void actionsChanged();

private:
    const DropShelfServices& services_;
    DropShelfPlacement& placement_;
    DropShelfTileDrops& tileDrops_;
    DropShelfDragWatcher& dragWatcher_;
    DropShelfQuickOptions& quickOptions_;
    DropShelfStash& stash_;
    QuickJobRunner& jobs_;
    const DropShelfStudioOpener& opener_;
    QString draggedFileSummary_;
    QList<DropShelfAction> actions_;
};
