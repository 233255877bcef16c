/*
 * Draws and lays out the shelf's content from the controller's state and hands dropped files back
 * to it. Changes of stage, preview mode, file summary and image import end in render, which sets
 * what is visible, swaps the stage view, places the children and asks for a repaint; a change of
 * actions rebuilds the tiles first. The header's icon and texts are painted while the close
 * button, tiles and stage view are child widgets, so layoutContent and paintEvent both start from
 * headerRect. The controller is held weakly and may go away before the view.
 */
#include "tools/dropshelf/views/ScreenDropShelfView.h"

#include "tools/dropshelf/DropShelfPosition.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/dropshelf/views/DropShelfCompletedView.h"
#include "tools/dropshelf/views/DropShelfFailedView.h"
#include "tools/dropshelf/views/DropShelfQuickOptionsView.h"
#include "tools/dropshelf/views/DropShelfRunningView.h"
#include "tools/dropshelf/views/DropShelfStashView.h"
#include "tools/dropshelf/views/DropShelfTileView.h"
#include "tools/dropshelf/views/ShelfViewStyle.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "ui/controls/AppIconImage.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/drops/StudioFileDropReceiver.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

constexpr double summaryPaddingX = 8;
constexpr double summaryPaddingY = 2.5;
constexpr double iconRadius = 6;
constexpr double minimumSpacer = 4;

using ShelfViewStyle::appDefaultPrimary;

} // namespace

// The receiver, the close button and the spinner are made before the connections because render
// dereferences all three. The rebuildTiles at the end gives the first full render. The receiver
// comes first, so it starts below its later siblings.
ScreenDropShelfView::ScreenDropShelfView(ScreenDropShelfController& controller, QWidget* parent)
    : QWidget(parent), controller_(&controller)
{
    setObjectName(QStringLiteral("ScreenDropShelfView"));
    // Behind everything: a drag over a tile is the tile's; the header, the gaps and the margins are the panel's.
    receiver_ = new StudioFileDropReceiver(this);
    receiver_->setObjectName(QStringLiteral("shelfDropTarget"));
    receiver_->setOnTargetedChanged([this](bool targeted) {
        isShelfTargeted_ = targeted;
        update();
    });
    // The stage is read at the moment of the drop, not when the drag began: on the stash stage the
    // files join the stash, otherwise the routing decides what becomes of them.
    receiver_->setOnDropURLs([this](const QList<QUrl>& urls) {
        if (!controller_)
            return;
        if (controller_->placement().stage().kind() == ShelfStage::Kind::stash)
            controller_->stash().stashFiles(urls);
        else
            controller_->routing().dropOnPanel(urls);
    });
    controller.tileDrops().followReadingOf(*receiver_);

    close_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, appDefaultPrimary, false}, this);
    close_->setObjectName(QStringLiteral("shelfClose"));
    close_->setControlSize(StudioControlSize::mini);
    connect(close_, &StudioButton::clicked, this, [this] {
        if (controller_)
            controller_->placement().hide(true);
    });

    // Twelve steps of 80 ms make one turn in 960 ms. The step stays within 0 to 11, and just the
    // header is repainted because the wheel is drawn there. render starts and stops the timer.
    spinner_ = new QTimer(this);
    spinner_->setInterval(80);
    connect(spinner_, &QTimer::timeout, this, [this] {
        spinnerStep_ = (spinnerStep_ + 1) % 12;
        update(headerRect().toAlignedRect());
    });

    // New actions need new tile widgets; the changes below keep the tiles and need a render alone.
    connect(&controller.routing(), &DropShelfRouting::actionsChanged, this, &ScreenDropShelfView::rebuildTiles);
    connect(&controller.placement(), &DropShelfPlacement::stageChanged, this, &ScreenDropShelfView::render);
    connect(&controller.routing(), &DropShelfRouting::draggedFileSummaryChanged, this, &ScreenDropShelfView::render);
    connect(&controller.placement(), &DropShelfPlacement::previewModeChanged, this, &ScreenDropShelfView::render);
    connect(&controller.tileDrops(), &DropShelfTileDrops::materializingDropChanged, this, &ScreenDropShelfView::render);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, [this] { update(); });
    // The text is set before render because the button's size hint feeds the header's height and
    // the button's own geometry.
    bindLocalizedTexts(this, [this] {
        close_->setText(localized(BRIMORA_TEXT("Close")));
        render();
    });
    rebuildTiles();
}

double ScreenDropShelfView::fontScale() const { return controller_ ? controller_->fontScale() : 1.0; }

bool ScreenDropShelfView::showsDropTargets() const
{
    return controller_ && controller_->placement().stage().kind() == ShelfStage::Kind::dropTargets;
}

// The stages on which the view's own receiver is shown. Unlike showsDropTargets this includes the
// stash, which takes files but has no tiles or painted header.
bool ScreenDropShelfView::takesDrops() const
{
    return controller_
        && (controller_->placement().stage().kind() == ShelfStage::Kind::dropTargets
            || controller_->placement().stage().kind() == ShelfStage::Kind::stash);
}

// Replaces the whole set of tiles, so pointers taken from tiles() earlier are dead after this
// call. qDeleteAll leaves the list's entries in place, hence the clear right after it, before
// anything can walk the list. The new tiles take the shelf's present orientation, and the closing
// render shows and places them.
void ScreenDropShelfView::rebuildTiles()
{
    qDeleteAll(tiles_);
    tiles_.clear();
    if (!controller_)
        return;
    const bool horizontal = isHorizontal(controller_->shelfPosition());
    for (const DropShelfAction& action : controller_->routing().actions()) {
        auto* tile = new DropShelfTileView(action, horizontal, *controller_, this);
        tiles_.append(tile);
    }
    render();
}

// Brings the children in line with the controller's state. It can be called repeatedly: the tiles
// are reused, and the stage view is too while its key is unchanged.
void ScreenDropShelfView::render()
{
    if (!controller_)
        return;
    receiver_->setVisible(takesDrops());
    // The receiver has just been hidden, so the highlight is dropped here instead of waiting for a
    // leave; otherwise it could still be set when the next drop stage appears.
    if (!takesDrops() && isShelfTargeted_)
        isShelfTargeted_ = false;
    const bool materializing = controller_->tileDrops().isMaterializingDrop();
    // During an import the painted wheel and its text take the header's right end, so the button
    // gives way. paintEvent tests the same states in the same order.
    close_->setVisible(showsDropTargets() && !materializing && controller_->placement().isPreviewMode());
    for (DropShelfTileView* tile : tiles_)
        tile->setVisible(showsDropTargets());
    // The timer runs just while the wheel is on show. Starting it again on a later render restarts
    // the current interval but keeps the step, so the wheel does not jump back.
    if (materializing && showsDropTargets())
        spinner_->start();
    else
        spinner_->stop();
    // The stage view is swapped before the layout, so that layoutContent places the new one.
    updateStageView();
    layoutContent();
    update();
}

// Swaps the stage's child view when the stage's kind or record has changed. It relies on render
// having checked the controller.
void ScreenDropShelfView::updateStageView()
{
    const ShelfStage& stage = controller_->placement().stage();
    QUuid id;
    // A stage with none of these records keeps the null id and is told apart by its kind alone.
    if (const QuickDropSession* session = stage.session())
        id = session->id;
    else if (const QuickDropRunningState* state = stage.runningState())
        id = state->id;
    else if (const QuickDropResult* result = stage.result())
        id = result->id;
    else if (const QuickDropFailure* failure = stage.failure())
        id = failure->id;
    const std::pair<int, QUuid> key{int(stage.kind()), id};
    // A change that keeps kind and id leaves the view standing with its state. The same kind with
    // another id, such as a second result right after a first, builds a new view, since each view
    // is constructed from its own record.
    if (key == stageKey_)
        return;
    stageKey_ = key;
    // A control of the old view may be what changed the stage.
    if (stageView_) {
        stageView_->hide();
        stageView_->deleteLater();
    }
    stageView_ = nullptr;
    ScreenDropShelfController& shelf = *controller_;
    switch (stage.kind()) {
    case ShelfStage::Kind::quickOptions:
        stageView_ = new DropShelfQuickOptionsView(*stage.session(), shelf, this);
        break;
    case ShelfStage::Kind::running:
        stageView_ = new DropShelfRunningView(*stage.runningState(), shelf, this);
        break;
    case ShelfStage::Kind::completed:
        stageView_ = new DropShelfCompletedView(*stage.result(), shelf, this);
        break;
    case ShelfStage::Kind::failed:
        stageView_ = new DropShelfFailedView(*stage.failure(), shelf, this);
        break;
    case ShelfStage::Kind::stash:
        // Inside the panel's drop target: files dragged over the list land in the stash.
        stageView_ = new DropShelfStashView(shelf, receiver_);
        break;
    case ShelfStage::Kind::dropTargets:
        // The tiles and the painted header are this stage's content, so stageView_ stays null.
        return;
    }
    // The same rectangle serves the stash view, though its parent is the receiver, because the
    // receiver covers this view from its top left corner. A child made after its parent is visible
    // stays hidden until show is called.
    stageView_->setGeometry(rect().adjusted(int(padding), int(padding), -int(padding), -int(padding)));
    stageView_->show();
}

// As tall as the tallest of the icon, the title and the close button. The button counts even while
// hidden, so the tiles below do not move when it comes and goes.
QRectF ScreenDropShelfView::headerRect() const
{
    const QFont title = studioCustomFont(13, QFont::Bold, StudioFontDesign::standard, false, fontScale());
    const double height = std::max({iconSide, QFontMetricsF(title).height(), double(close_->sizeHint().height())});
    return QRectF(padding, padding, std::max(0.0, width() - 2 * padding), height);
}

// Repeats the title's position and font from paintEvent; the two have to change together.
double ScreenDropShelfView::titleRight() const
{
    const QFont title = studioCustomFont(13, QFont::Bold, StudioFontDesign::standard, false, fontScale());
    return padding + iconSide + headerSpacing
         + QFontMetricsF(title).horizontalAdvance(localized(BRIMORA_TEXT("Brimora Quick Drop")));
}

// Places the children, from render and on each resize. The receiver is lowered beneath its
// siblings so that the tiles and the button get the mouse and drags first.
void ScreenDropShelfView::layoutContent()
{
    receiver_->setGeometry(rect());
    receiver_->lower();
    const QRectF header = headerRect();
    const QSize closeSize = close_->sizeHint();
    close_->setGeometry(int(std::lround(header.right() - closeSize.width())),
                        int(std::lround(header.center().y() - closeSize.height() / 2.0)), closeSize.width(),
                        closeSize.height());
    close_->raise();
    if (stageView_)
        stageView_->setGeometry(rect().adjusted(int(padding), int(padding), -int(padding), -int(padding)));

    if (tiles_.isEmpty() || !controller_)
        return;
    // The tiles share the orientation they were built with, so the first one speaks for all.
    const bool horizontal = tiles_.first()->isHorizontal();
    if (horizontal != isHorizontal(controller_->shelfPosition())) {
        // The shelf moved between an edge and the top or bottom: the tiles change their layout.
        QTimer::singleShot(0, this, &ScreenDropShelfView::rebuildTiles);
        // The rebuild waits for the event loop because it deletes the tiles and comes back here
        // through render. The new tiles take the current position, so that pass finds both
        // orientations equal and goes on.
        return;
    }
    // With a header ending at 34 in a view 200 high, the area starts at 44 and is 144 high, ending
    // at 188, one padding above the bottom.
    const QRectF area(padding, header.bottom() + rowSpacing, std::max(0.0, width() - 2 * padding),
                      std::max(0.0, height() - padding - header.bottom() - rowSpacing));
    const auto count = double(tiles_.size());
    // Equal shares of what the gaps leave. Four tiles in an area 476 wide get (476 - 24) / 4 = 113
    // each, at offsets 0, 121, 242 and 363, and the last ends at 476.
    const double share = ((horizontal ? area.width() : area.height()) - tileSpacing * (count - 1)) / count;
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        const double offset = double(i) * (share + tileSpacing);
        const QRectF box = horizontal ? QRectF(area.left() + offset, area.top(), share, area.height())
                                      : QRectF(area.left(), area.top() + offset, area.width(), share);
        const QRect slot = box.toRect();
        // The widget is made larger than its slot by the same margins it keeps free inside, so its
        // contents still fill the slot exactly. The extra room may overlap a neighbour or the
        // gaps.
        const QMargins room = DropShelfTileView::growthMargins(slot.size());
        tiles_[i]->setContentsMargins(room);
        tiles_[i]->setGeometry(slot.marginsAdded(room));
        tiles_[i]->raise();
    }
    // One title size on every tile: the size the longest title needs.
    double titleScale = 1.0;
    // This needs a second pass: the geometry of all tiles has to be set before the smallest scale
    // is known. Scales of 1.0, 0.9 and 0.95 put 0.9 on each tile.
    for (const DropShelfTileView* tile : tiles_)
        titleScale = std::min(titleScale, tile->fittingTitleScale());
    for (DropShelfTileView* tile : tiles_)
        tile->setTitleScale(titleScale);
}

void ScreenDropShelfView::resizeEvent(QResizeEvent*) { layoutContent(); }

void ScreenDropShelfView::paintEvent(QPaintEvent*)
{
    if (!controller_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
    const bool dark = scheme == ColorScheme::dark;
    const QColor label = StudioControlColors::primaryOf(*this);
    const QColor secondary = StudioControlColors::secondaryOf(*this);

    const QRectF body(rect());
    if (isShelfTargeted_ && takesDrops())
        RoundedSurface::strokeInside(p, body, ScreenDropShelfPanel::cornerRadius, withAlpha(appDefaultPrimary, 0.85), 2);
    else
        RoundedSurface::strokeInside(p, body, ScreenDropShelfPanel::cornerRadius,
                                     dark ? withAlpha(Qt::white, 0.18) : withAlpha(Qt::black, 0.14), 1);
    // On the other stages the border is all this view paints; the stage view draws the rest.
    if (!showsDropTargets())
        return;

    const QRectF header = headerRect();
    const double scale = fontScale();
    // The icon.
    const QRectF icon(header.left(), header.center().y() - iconSide / 2, iconSide, iconSide);
    // Asks for the icon in device pixels so it stays sharp on scaled screens: at a ratio of 1.25,
    // 22 becomes 27.5 and is rounded up to 28.
    QImage image = appIconImage(int(std::ceil(iconSide * devicePixelRatioF())));
    image.setDevicePixelRatio(devicePixelRatioF());
    p.save();
    p.setClipPath(RoundedSurface::path(icon, iconRadius));
    p.drawImage(icon, image);
    p.restore();

    // The title.
    const QFont titleFont = studioCustomFont(13, QFont::Bold, StudioFontDesign::standard, false, scale);
    const QString title = localized(BRIMORA_TEXT("Brimora Quick Drop"));
    const double titleLeft = icon.right() + headerSpacing;
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    p.setFont(titleFont);
    p.setPen(label);
    p.drawText(QRectF(titleLeft, header.top(), titleWidth + 1, header.height()), Qt::AlignLeft | Qt::AlignVCenter,
               title);

    // The trailing item, laid out from the right.
    double trailingLeft = header.right();
    const QFont trailingFont = studioCustomFont(11, QFont::Medium, StudioFontDesign::standard, false, scale);
    const QFont hintFont = studioCustomFont(11.5, QFont::Medium, StudioFontDesign::standard, false, scale);
    if (controller_->tileDrops().isMaterializingDrop()) {
        const QString text = localized(BRIMORA_TEXT("Importing image…"));
        const double textWidth = QFontMetricsF(trailingFont).horizontalAdvance(text);
        const double spinner = 12;
        trailingLeft = header.right() - textWidth - 5 - spinner;
        const QRectF wheel(trailingLeft, header.center().y() - spinner / 2, spinner, spinner);
        p.save();
        p.setPen(QPen(secondary, 1.6, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree and negative angles run clockwise: step 3
        // starts at -90 degrees. The arc spans 270 degrees, and the open quarter makes the turning
        // visible.
        p.drawArc(wheel.adjusted(1, 1, -1, -1), -spinnerStep_ * 30 * 16, 270 * 16);
        p.restore();
        p.setFont(trailingFont);
        p.setPen(secondary);
        p.drawText(QRectF(wheel.right() + 5, header.top(), textWidth + 1, header.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
    } else if (controller_->placement().isPreviewMode()) {
        // The button is a child widget placed by layoutContent; only its left edge matters here.
        trailingLeft = close_->geometry().left();
    } else if (isHorizontal(controller_->shelfPosition())) {
        const QString text = localized(BRIMORA_TEXT("Drop onto a tool"));
        const double textWidth = QFontMetricsF(hintFont).horizontalAdvance(text);
        trailingLeft = header.right() - textWidth;
        p.setFont(hintFont);
        p.setPen(secondary);
        p.drawText(QRectF(trailingLeft, header.top(), textWidth + 1, header.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
    }

    // The summary capsule, cut in the middle to the room left.
    const QString summary = controller_->routing().draggedFileSummary();
    if (summary.isEmpty())
        return;
    const QFont summaryFont = studioCustomFont(11.5, QFont::Medium, StudioFontDesign::standard, false, scale);
    const QFontMetricsF metrics(summaryFont);
    const double left = titleLeft + titleWidth + headerSpacing;
    // The width left for the text alone, after the gaps and the capsule's own padding. With
    // trailingLeft 400 and left 200 it is 400 - 4 - 8 - 200 - 16 = 172, so the capsule is at most
    // 188 wide and ends 12 before the trailing item. Without room the capsule is left out.
    const double room = trailingLeft - minimumSpacer - headerSpacing - left - 2 * summaryPaddingX;
    if (room <= 0)
        return;
    const QString shown = metrics.elidedText(summary, Qt::ElideMiddle, room);
    const double capsuleHeight = metrics.height() + 2 * summaryPaddingY;
    const QRectF capsule(left, header.center().y() - capsuleHeight / 2,
                         metrics.horizontalAdvance(shown) + 2 * summaryPaddingX, capsuleHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(label, 0.08));
    p.drawRoundedRect(capsule, capsuleHeight / 2, capsuleHeight / 2);
    p.setFont(summaryFont);
    p.setPen(secondary);
    p.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, shown);
}
