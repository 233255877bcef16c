#pragma once

#include "tools/dropshelf/DropShelfAction.h"
#include "ui/controls/FittedText.h"

#include <QMargins>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;
class ScreenDropShelfController;
class StudioFileDropReceiver;
class ToolIconBadge;

// One tile of the drop targets: lights up while a file drag hovers it, hands
// dropped files to the shelf's routing and, in the preview, runs on a click.
class DropShelfTileView : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 13;
    static constexpr double targetedScale = 1.04;
    // The targeted spring: response and damping fraction.
    static constexpr double springResponse = 0.2;
    static constexpr double springDamping = 0.78;

    DropShelfTileView(DropShelfAction action, bool horizontal, ScreenDropShelfController& controller,
                      QWidget* parent = nullptr);
    ~DropShelfTileView() override;

    const DropShelfAction& action() const { return action_; }
    bool isHorizontal() const { return horizontal_; }
    bool isTargeted() const { return targeted_; }
    // The second line as shown now.
    QString secondLine() const;
    // The title as laid out at the tile's width now (before any badges beside it).
    FittedText shownTitle() const;
    // An across tile's badges (REPEAT, the stash's count), in the tile's
    // coordinates at rest; none for a row tile, whose badges follow its title.
    QList<QRectF> badgeRects() const;
    QWidget* iconBadge() const;
    // Across the top, all tiles show their titles at one size: the view asks each
    // how far its title must shrink and gives them all the least of these.
    double fittingTitleScale() const;
    void setTitleScale(double scale);
    StudioFileDropReceiver* dropReceiver() const { return receiver_; }

    // Room around a tile's box for its targeted growth: the view gives the
    // tile its box grown by these, as contents margins.
    static QMargins growthMargins(QSize box);
    // The spring's position after t seconds, from 0 towards 1.
    static double springValue(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTargeted(bool targeted);
    void updateClickAction();
    QColor primary() const;
    FittedText fittedTitle(const QString& title, double textWidth) const;
    double titleWidth() const;

    DropShelfAction action_;
    bool horizontal_;
    QPointer<ScreenDropShelfController> controller_;
    StudioFileDropReceiver* receiver_ = nullptr;
    ToolIconBadge* badge_ = nullptr;
    QVariantAnimation* spring_ = nullptr;
    bool targeted_ = false;
    // 0 untargeted, 1 targeted; the spring may overshoot.
    double progress_ = 0;
    double titleScale_ = 1.0;
};
