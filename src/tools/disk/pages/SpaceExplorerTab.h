#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/disk/DiskNode.h"
#include "tools/disk/store/FreeUpSpaceStore.h"

#include <QWidget>

#include <functional>
#include <optional>

class DiskToolView;
class ElidedLabel;
class ExplorerRow;
class ExplorerTreemapCard;
class LocalizationCenter;
class QLabel;
class QVBoxLayout;
class StudioButton;
class StudioCard;
class StudioChipButton;
class ThemeManager;

// The Space Explorer tab of the Free Up Space page: the folder to scan with
// its buttons, the running scan's counts, and the results in two sub-tabs (the
// shown folder's treemap card and its largest entries; the largest files of the
// whole scan). Keeps no state: it follows the store and the page's hover and
// asks the page before anything goes to the Trash.
class SpaceExplorerTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxFolderRows = 25;

    SpaceExplorerTab(DiskToolView& page, FreeUpSpaceStore& store, ToolTheme theme, ThemeManager& themeManager,
                     LocalizationCenter& l10n, QWidget* parent = nullptr);

    void refresh();
    void applyTexts();
    // The page's hover changed: rows and the treemap follow it.
    void refreshHover();

    // Asks for a folder and scans it; cancelling changes nothing.
    void chooseExplorerFolder();
    void handleRowHover(const DiskNode& node, bool hovering, bool tracksHover);

    // Pieces.
    ElidedLabel* rootPathLabel() const { return rootPath_; }
    StudioButton* chooseButton() const { return choose_; }
    StudioButton* scanButton() const { return scan_; }
    StudioButton* cancelButton() const { return cancel_; }
    StudioCard* progressCard() const { return progressCard_; }
    QLabel* progressText() const { return progressText_; }
    QWidget* results() const { return results_; }
    QList<StudioChipButton*> subTabChips() const { return chips_; }
    StudioButton* protectedButton() const { return protected_; }
    ExplorerTreemapCard* treemapCard() const { return treemapCard_; }
    QList<ExplorerRow*> folderRows() const { return folderRows_; }
    QLabel* folderFooter() const { return footer_; }
    QLabel* largestHeader() const { return largestHeader_; }
    QList<ExplorerRow*> largestFileRows() const { return largestRows_; }

private:
    void build();
    void rebuildFolderRows(const DiskNode& folder);
    void rebuildLargestRows(const DiskScan& scan);
    ExplorerRow* makeRow(const DiskNode& node, qint64 total, bool canOpen, bool tracksHover, QWidget* parent);
    void refreshProtectedButton();

    DiskToolView& page_;
    FreeUpSpaceStore& store_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    std::optional<DiskNode> shownFolder_;
    std::optional<QList<DiskNode>> shownLargest_;
    qint64 shownRootSize_ = -1;

    ElidedLabel* rootPath_ = nullptr;
    StudioButton* choose_ = nullptr;
    StudioButton* scan_ = nullptr;
    StudioButton* cancel_ = nullptr;
    StudioCard* progressCard_ = nullptr;
    QLabel* progressText_ = nullptr;
    QLabel* pill_ = nullptr;
    QWidget* results_ = nullptr;
    QList<StudioChipButton*> chips_;
    StudioButton* protected_ = nullptr;
    QWidget* foldersBox_ = nullptr;
    ExplorerTreemapCard* treemapCard_ = nullptr;
    QWidget* folderList_ = nullptr;
    QVBoxLayout* folderListLayout_ = nullptr;
    QList<ExplorerRow*> folderRows_;
    QLabel* footer_ = nullptr;
    QWidget* largestBox_ = nullptr;
    QLabel* largestHeader_ = nullptr;
    QWidget* largestList_ = nullptr;
    QVBoxLayout* largestListLayout_ = nullptr;
    QList<ExplorerRow*> largestRows_;
};
