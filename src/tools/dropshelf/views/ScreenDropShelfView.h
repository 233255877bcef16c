#pragma once

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <utility>

class DropShelfTileView;
class QBoxLayout;
class QTimer;
class ScreenDropShelfController;
class StudioButton;
class StudioFileDropReceiver;

// The content of the shelf's panel: its border, the header and tiles of the
// drop targets, and a drop target of its own behind them on the drop-target
// and stash stages. Everything it shows comes from the controller.
class ScreenDropShelfView : public QWidget {
    Q_OBJECT
public:
    static constexpr double padding = 12;
    static constexpr double headerSpacing = 8;
    static constexpr double iconSide = 22;
    static constexpr double rowSpacing = 10;
    static constexpr double tileSpacing = 8;

    explicit ScreenDropShelfView(ScreenDropShelfController& controller, QWidget* parent = nullptr);

    const QList<DropShelfTileView*>& tiles() const { return tiles_; }
    bool isShelfTargeted() const { return isShelfTargeted_; }
    StudioFileDropReceiver* dropReceiver() const { return receiver_; }
    StudioButton* closeButton() const { return close_; }
    // The header row, in the view's coordinates.
    QRectF headerRect() const;
    // Where the title ends in the header, in the view's coordinates.
    double titleRight() const;
    // The view of the quick-options, running, completed or failed stage; null on the others.
    QWidget* stageView() const { return stageView_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool showsDropTargets() const;
    bool takesDrops() const;
    void rebuildTiles();
    void layoutContent();
    void render();
    void updateStageView();
    double fontScale() const;

    QPointer<ScreenDropShelfController> controller_;
    StudioFileDropReceiver* receiver_ = nullptr;
    StudioButton* close_ = nullptr;
    QList<DropShelfTileView*> tiles_;
    QTimer* spinner_ = nullptr;
    int spinnerStep_ = 0;
    bool isShelfTargeted_ = false;
    QPointer<QWidget> stageView_;
    // The stage the view shows: its kind and the id of its record.
    std::pair<int, QUuid> stageKey_{-1, {}};
};
