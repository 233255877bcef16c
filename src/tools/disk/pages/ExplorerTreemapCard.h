#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/disk/DiskNode.h"
#include "ui/controls/StudioCard.h"

#include <functional>
#include <optional>

class LocalizationCenter;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class StudioSymbolView;
class ThemeManager;
class TreemapCanvas;

// The Space Explorer's card of the shown folder: the crumbs of the opened
// folders with a back button, the folder's totals beside the hovered entry's
// share, and the treemap of its grouped entries (or a placeholder when it has
// none). It keeps nothing: the owner hands in the path and the hover and does
// what the card asks.
class ExplorerTreemapCard : public StudioCard {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> goUpOneLevel;
        std::function<void(qsizetype)> jumpToBreadcrumb;
        std::function<void(const std::optional<DiskNode>&)> setHoveredNode;
        std::function<void(const DiskNode&)> openNode;
    };

    static constexpr int maxVisibleTiles = 15;
    static constexpr int canvasHeight = 228;

    ExplorerTreemapCard(ToolTheme theme, Callbacks callbacks, ThemeManager& themeManager, LocalizationCenter& l10n,
                        QWidget* parent = nullptr);

    void setState(const DiskNode& folder, const QList<DiskNode>& pathStack, const std::optional<DiskNode>& hovered);
    void applyTexts();

    // "name — 12 MB (3.4%)": the hovered entry's share of the folder.
    static QString shareText(const DiskNode& hovered, qint64 folderSize);

    TreemapCanvas* canvas() const { return canvas_; }
    QAbstractButton* backButton() const { return back_; }
    QList<QAbstractButton*> crumbs() const { return crumbs_; }
    QLabel* summaryLabel() const { return summary_; }
    // The hint or the share, whichever shows.
    QLabel* hoverLabel() const { return hover_; }
    QWidget* emptyState() const { return empty_; }
    QLabel* emptyText() const { return emptyText_; }
    QString emptySymbol() const;

private:
    void rebuildCrumbs();
    void refreshHoverLine();

    ToolTheme theme_;
    Callbacks callbacks_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    DiskNode folder_;
    QList<DiskNode> path_;
    std::optional<DiskNode> hovered_;
    QStringList crumbMarks_;

    QScrollArea* crumbScroll_ = nullptr;
    QWidget* crumbBox_ = nullptr;
    QHBoxLayout* crumbRow_ = nullptr;
    QAbstractButton* back_ = nullptr;
    QList<QAbstractButton*> crumbs_;
    QLabel* summary_ = nullptr;
    QLabel* hover_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    TreemapCanvas* canvas_ = nullptr;
    QWidget* empty_ = nullptr;
    StudioSymbolView* emptyIcon_ = nullptr;
    QLabel* emptyText_ = nullptr;
};
