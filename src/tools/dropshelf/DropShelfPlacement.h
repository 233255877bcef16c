#pragma once

#include "tools/dropshelf/DropShelfPosition.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "tools/dropshelf/ShelfStage.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUuid>

#include <functional>
#include <memory>

class FloatingPanelSystem;
class QAbstractAnimation;
class QScreen;
class QWidget;
struct DropShelfServices;

// Where the shelf's panel stands and what it shows: it places the panel at the
// chosen edge of the screen under the pointer, slides it in and out, and holds
// the visible stage. A stage is entered only through show() and the panel
// closed only through hide(). It knows no other piece: what the others do when
// it shows or hides, they do on its signals.
class DropShelfPlacement : public QObject {
    Q_OBJECT
public:
    // Slide distances and durations of the panel.
    static constexpr double dropTargetsSlide = 14;
    static constexpr double stageSlide = 12;
    static constexpr int dropTargetsInMs = 180;
    static constexpr int stageInMs = 160;
    static constexpr int moveMs = 140;
    static constexpr int hideMs = 150;
    static constexpr int reactivateDelayMs = 40;

    // What the panel's size depends on besides the stage.
    struct Sizing {
        std::function<int()> tileCount;
        std::function<QList<QUrl>()> stashedFiles;
    };

    // makeContent: the content of a new panel; none leaves its body empty.
    DropShelfPlacement(const DropShelfServices& services, std::function<QWidget*()> makeContent, Sizing sizing);
    ~DropShelfPlacement() override;

    bool isVisible() const { return isVisible_; }
    bool isPreviewMode() const { return isPreviewMode_; }
    const ShelfStage& stage() const { return stage_; }
    void setStage(const ShelfStage& stage);
    const QUuid& visibilityToken() const { return visibilityToken_; }
    ScreenDropShelfPanel* panel() const { return panel_; }

    ScreenDropShelfPanel* makePanelIfNeeded();
    void showDropTargets(bool preview);
    // activate: Brimora becomes active and the panel takes the focus.
    void show(const ShelfStage& stage, bool activate);
    void repositionPanel();
    // While drop targets show: a pointer on another screen takes the panel there at once.
    void followPointerToScreen();
    void hide(bool animated);
    void releasePanelIfHidden();
    // In Qt's coordinates, for the screen, position, stage and tile count.
    QRect panelFrame(const QScreen& screen, DropShelfPosition position, const ShelfStage& stage, int tileCount) const;

Q_SIGNALS:
    void visibleChanged(bool);
    void previewModeChanged(bool);
    void stageChanged();
    // The drop targets or a stage are about to show.
    void showing();
    // The drop targets are up for a click, not a drag: they close like a stage.
    void previewShown();
    // A stage is up, after its panel was placed.
    void stageShown(const ShelfStage& stage);
    // The panel is about to go: the watches and timers of the last stage end.
    void hiding();

private:
    void setVisible(bool visible);
    void setPreviewMode(bool preview);
    QScreen* screenUnderMouse() const;
    int shownTileCount() const;
    void activatePanel();
    void animatePanel(const QRect& frame, double opacity, int durationMs, bool easeIn,
                      std::function<void()> finished = {});
    void stopAnimation();

    const DropShelfServices& services_;
    std::function<QWidget*()> makeContent_;
    Sizing sizing_;
    std::unique_ptr<FloatingPanelSystem> windowSystem_;
    bool isVisible_ = false;
    bool isPreviewMode_ = false;
    ShelfStage stage_ = ShelfStage::dropTargets();
    QPointer<ScreenDropShelfPanel> panel_;
    QPointer<QAbstractAnimation> animation_;
    QUuid visibilityToken_ = QUuid::createUuid();
    QPointer<QScreen> activeScreen_;
};
