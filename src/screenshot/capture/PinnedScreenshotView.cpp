/*
 * Draws a pinned image with its border and runs the control bar over it. Buttons, menu, slider and
 * double-click end in the owner's closures, while the view keeps hover, drag, opacity and
 * copy-feedback state. Hover and drag together decide whether the bar shows, and the width decides
 * which controls it holds. Mouse moves are handed on to the window after the cursor is set,
 * because the window does the moving and resizing.
 */
#include "screenshot/capture/PinnedScreenshotView.h"

#include "screenshot/capture/PinnedImageDragSource.h"
#include "screenshot/capture/PinnedScreenshotPanel.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/icons/StudioIcons.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The menu's choices. retranslate() picks a title for each, and its last branch says 40%, so a new
// value needs a branch of its own there.
constexpr int opacityPercents[] = {100, 80, 60, 40};
// Slider positions per full opacity: position 615 stands for 0.615.
constexpr int sliderSteps = 1000;
constexpr int sliderWidth = 58;

// A symbol on the bar; the close button sits on a filled circle.
class PinnedBarButton : public QAbstractButton {
public:
    PinnedBarButton(QString symbol, double side, QSizeF insets, QWidget* parent)
        : QAbstractButton(parent)
        , symbol_(std::move(symbol))
        , baseSide_(side)
        , side_(side)
        , insets_(insets)
    {
        // The buttons refuse focus, so a click on one leaves the keys with the pin window, where
        // the shortcuts are handled.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setSymbol(const QString& symbol, const QColor& color)
    {
        symbol_ = symbol;
        color_ = color;
        update();
    }
    // A valid fill colour switches both the size and the painting to the circle form.
    void setCircle(const QColor& fill, double diameter)
    {
        circle_ = fill;
        diameter_ = diameter;
        updateGeometry();
    }
    void setScale(double scale)
    {
        // Scaled from the base side, not the current one, so repeated theme changes do not
        // compound: 10.5 at scale 1.2 is 12.6 however often it is applied.
        side_ = baseSide_ * scale;
        updateGeometry();
        update();
    }
    // Rounded up so the symbol is not cut: side 10.5 with insets 5 and 3 gives 20.5 by 16.5, so 21
    // by 17. With a circle the diameter alone counts, and a larger font scale grows the symbol
    // inside an unchanged button.
    QSize sizeHint() const override
    {
        if (circle_.isValid())
            return {int(std::ceil(diameter_)), int(std::ceil(diameter_))};
        return {int(std::ceil(side_ + 2 * insets_.width())), int(std::ceil(side_ + 2 * insets_.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (circle_.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(circle_);
            painter.drawEllipse(QRectF(rect()));
        }
        const QRectF box((width() - side_) / 2.0, (height() - side_) / 2.0, side_, side_);
        StudioIcons::paint(painter, box, symbol_, color_);
    }

private:
    QString symbol_;
    double baseSide_;
    double side_;
    QSizeF insets_;
    QColor color_ = Qt::white;
    // Invalid until setCircle() is called, which means no circle.
    QColor circle_;
    double diameter_ = 0;
};

// The capsule behind the controls.
class PinnedBarCapsule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape(rect());
        // Half the height makes the two ends full semicircles at whatever height the bar gets.
        const double radius = shape.height() / 2.0;
        RoundedSurface::fill(painter, shape, radius, {QColor::fromRgbF(0, 0, 0, 0.68)});
        RoundedSurface::strokeInside(painter, shape, radius, QColor::fromRgbF(1, 1, 1, 0.18), 0.8);
    }
};

// The cast is unchecked: pass just the close, copy, edit, save and more buttons, which buildBar()
// creates as PinnedBarButton.
PinnedBarButton* barButton(QAbstractButton* button) { return static_cast<PinnedBarButton*>(button); }

// A point of a widget on the screen, through the pin window's own geometry:
// Qt's mapToGlobal was seen to give the window's origin as 0,0 right after a
// non-activating show under openbox, while the geometry was right.
QPoint onScreen(const QWidget* widget, const QPoint& local)
{
    const QWidget* window = widget->window();
    return window->geometry().topLeft() + widget->mapTo(window, local);
}

} // namespace

PinnedScreenshotView::PinnedScreenshotView(QImage image, Actions actions, ThemeManager& theme,
                                           LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent)
    , image_(std::move(image))
    , actions_(std::move(actions))
    , theme_(theme)
    , l10n_(l10n)
{
    setObjectName(QStringLiteral("PinnedScreenshotView"));
    // Presses on the image fall through to the window, which moves the pin; the
    // pointer is followed for the resize cursors at the edges.
    setMouseTracking(true);
    // The bar comes first, since retranslate() and applyFontScale() use its widgets without null
    // checks. The theme and localization objects are held by reference and must outlive the view.
    buildBar();
    retranslate();
    applyFontScale();
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &PinnedScreenshotView::retranslate);
    connect(&theme_, &ThemeManager::themeChanged, this, &PinnedScreenshotView::applyFontScale);
}

// Builds the controls for both widths once; layoutBar() later shows the set that fits. The
// closures are looked up at the click, and an unset one makes its control do nothing.
void PinnedScreenshotView::buildBar()
{
    bar_ = new PinnedBarCapsule(this);
    bar_->setObjectName(QStringLiteral("PinnedControlsBar"));
    auto* row = new QHBoxLayout(bar_);

    auto* close = new PinnedBarButton(QStringLiteral("xmark"), 10, {}, bar_);
    close->setCircle(QColor::fromRgbF(1, 0.23, 0.19, 0.85), 20);
    closeButton_ = close;
    closeButton_->setObjectName(QStringLiteral("PinnedCloseButton"));
    connect(closeButton_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onClose)
            actions_.onClose();
    });
    row->addWidget(closeButton_);
    // The stretch keeps the close button at the left end and pushes the other controls to the
    // right.
    row->addStretch(1);

    opacityGroup_ = new QWidget(bar_);
    auto* opacityRow = new QHBoxLayout(opacityGroup_);
    opacityRow->setContentsMargins(0, 0, 0, 0);
    opacityRow->setSpacing(4);
    opacitySymbol_ = new StudioSymbolView(QStringLiteral("circle.lefthalf.filled"), 10, opacityGroup_);
    opacitySymbol_->setColor(QColor::fromRgbF(1, 1, 1, 0.85));
    opacitySlider_ = new QSlider(Qt::Horizontal, opacityGroup_);
    opacitySlider_->setObjectName(QStringLiteral("PinnedOpacitySlider"));
    // The range is 250 to 1000, so the slider cannot go below the minimum opacity. The starting
    // value is set before the signal is connected, so building the bar reports no opacity change
    // to the owner.
    opacitySlider_->setRange(int(minimumOpacity * sliderSteps), sliderSteps);
    opacitySlider_->setValue(sliderSteps);
    opacitySlider_->setFixedWidth(sliderWidth);
    opacitySlider_->setFocusPolicy(Qt::NoFocus);
    opacitySlider_->setAttribute(Qt::WA_MacMiniSize);
    connect(opacitySlider_, &QSlider::valueChanged, this,
            [this](int value) { setOpacityValue(double(value) / sliderSteps, true); });
    opacityRow->addWidget(opacitySymbol_);
    opacityRow->addWidget(opacitySlider_);
    row->addWidget(opacityGroup_);

    dragHandle_ = new PinnedImageDragSource(10.5, bar_);
    dragHandle_->previewImage = image_;
    dragHandle_->onPrepareDragURL = [this]() -> std::optional<QUrl> {
        return actions_.onPrepareDragURL ? actions_.onPrepareDragURL() : std::nullopt;
    };
    // The drag state goes through the view first, which keeps the bar, and the drag handle on it,
    // visible while the drag runs.
    dragHandle_->onDragStateChanged = [this](bool dragging) { setDraggingPin(dragging); };
    row->addWidget(dragHandle_);

    const QSizeF insets(5, 3);
    copyButton_ = new PinnedBarButton(QStringLiteral("doc.on.doc"), 10.5, insets, bar_);
    copyButton_->setObjectName(QStringLiteral("PinnedCopyButton"));
    connect(copyButton_, &QAbstractButton::clicked, this, &PinnedScreenshotView::copyTapped);
    row->addWidget(copyButton_);

    editButton_ = new PinnedBarButton(QStringLiteral("pencil"), 10.5, insets, bar_);
    editButton_->setObjectName(QStringLiteral("PinnedEditButton"));
    connect(editButton_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onEdit)
            actions_.onEdit();
    });
    row->addWidget(editButton_);

    saveButton_ = new PinnedBarButton(QStringLiteral("square.and.arrow.down"), 10.5, insets, bar_);
    saveButton_->setObjectName(QStringLiteral("PinnedSaveButton"));
    connect(saveButton_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onSavePNG)
            actions_.onSavePNG();
    });
    row->addWidget(saveButton_);

    moreButton_ = new PinnedBarButton(QStringLiteral("ellipsis.circle"), 11, {4, 3}, bar_);
    moreButton_->setObjectName(QStringLiteral("PinnedMoreButton"));
    moreMenu_ = new QMenu(this);
    // popup() returns at once instead of waiting for a choice; the menu opens at the button's
    // lower left corner.
    connect(moreButton_, &QAbstractButton::clicked, this,
            [this] { moreMenu_->popup(onScreen(moreButton_, QPoint(0, moreButton_->height()))); });
    row->addWidget(moreButton_);

    // Hidden until setHovering() or setDraggingPin() shows it.
    bar_->hide();
    updateCopyButton();
}

// Runs at construction and again on each language change. Tooltips are replaced in place, but the
// menu is emptied and rebuilt, so state kept on its actions would be lost.
void PinnedScreenshotView::retranslate()
{
    closeButton_->setToolTip(localized(QStringLiteral("Close pin (Esc)")));
    dragHandle_->setToolTip(localized(QStringLiteral("Drag to Drop Shelf or any app")));
    copyButton_->setToolTip(localized(QStringLiteral("Copy Image (Ctrl+C)")));
    editButton_->setToolTip(localized(QStringLiteral("Open in Screenshot Studio")));
    saveButton_->setToolTip(localized(QStringLiteral("Save PNG…")));

    moreMenu_->clear();
    // The submenu belongs to the menu as a child, which clear() leaves.
    if (opacityMenu_)
        opacityMenu_->deleteLater();
    moreMenu_->addAction(localized(QStringLiteral("Open in Screenshot Studio")), this, [this] {
        if (actions_.onEdit)
            actions_.onEdit();
    });
    moreMenu_->addAction(localized(QStringLiteral("Save PNG…")), this, [this] {
        if (actions_.onSavePNG)
            actions_.onSavePNG();
    });
    // The pointer must be replaced here, since the previous submenu is already scheduled for
    // deletion.
    opacityMenu_ = moreMenu_->addMenu(localized(QStringLiteral("Opacity")));
    for (const int percent : opacityPercents) {
        const QString title = percent == 100 ? localized(QStringLiteral("100%"))
                            : percent == 80  ? localized(QStringLiteral("80%"))
                            : percent == 60  ? localized(QStringLiteral("60%"))
                                             : localized(QStringLiteral("40%"));
        // percent is captured by value because the loop variable is gone by the time an entry is
        // chosen.
        opacityMenu_->addAction(title, this, [this, percent] { chooseOpacityPercent(percent); });
    }
}

void PinnedScreenshotView::applyFontScale()
{
    const double scale = theme_.fontScale();
    for (QAbstractButton* button : {copyButton_, editButton_, saveButton_, moreButton_})
        barButton(button)->setScale(scale);
    barButton(closeButton_)->setScale(scale);
    opacitySymbol_->setSide(10 * scale);
    dragHandle_->setSymbolSide(10.5 * scale);
    // New symbol sizes change the row's height, so the bar has to be laid out again.
    layoutBar();
}

// Below 260 the bar keeps close, copy and the more menu, which takes over edit, save and opacity;
// at 260 the full set returns. The bar spans the width less an inset on both sides: a 300 wide pin
// gets 284, a 250 wide one 238.
void PinnedScreenshotView::layoutBar()
{
    const bool compact = isCompact();
    opacityGroup_->setVisible(!compact);
    dragHandle_->setVisible(!compact);
    editButton_->setVisible(!compact);
    saveButton_->setVisible(!compact);
    moreButton_->setVisible(compact);
    auto* row = static_cast<QHBoxLayout*>(bar_->layout());
    const int side = compact ? 6 : 8;
    row->setSpacing(compact ? 5 : 6);
    row->setContentsMargins(side, 5, side, 5);
    const int inset = compact ? 6 : 8;
    // Read after visibility and margins are set, because hidden controls do not count and the
    // margins do. The 20 high close button with 5 above and below makes it at least 30.
    const int barHeight = row->sizeHint().height();
    // The width stops at 0 for a view narrower than its two insets.
    bar_->setGeometry(inset, inset, std::max(width() - 2 * inset, 0), barHeight);
}

void PinnedScreenshotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    const QPainterPath shape = RoundedSurface::path(bounds, cornerRadius);
    // The clip rounds the image's corners and is lifted before the border, which is drawn along
    // the same outline.
    painter.setClipPath(shape);
    // Fitted with the aspect kept; the window keeps the same aspect, so it fills.
    QSizeF fitted = QSizeF(image_.size()).scaled(bounds.size(), Qt::KeepAspectRatio);
    // Centred, so if the window's aspect is slightly off, the gap is split between opposite sides.
    const QRectF target(bounds.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, image_);
    painter.setClipping(false);
    if (isHovering_)
        RoundedSurface::strokeInside(painter, bounds, cornerRadius, QColor::fromRgbF(1, 1, 1, 0.55), 1.5);
    else
        RoundedSurface::strokeInside(painter, bounds, cornerRadius, QColor::fromRgbF(1, 1, 1, 0.22), 1);
}

void PinnedScreenshotView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can cross the compact width, so the set of controls is chosen again, not just the
    // bar's width.
    layoutBar();
}

void PinnedScreenshotView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void PinnedScreenshotView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving during a drag-out clears the hover flag, but isBarShown() stays true through the
    // drag flag.
    setHovering(false);
}

void PinnedScreenshotView::mouseMoveEvent(QMouseEvent* event)
{
    // With a button held the cursor is left alone, so a resize keeps its cursor even when the
    // pointer strays from the edge. The edge test and margin are those the window uses on a press,
    // so the cursor matches what the press will grab.
    if (event->buttons() == Qt::NoButton) {
        const Qt::Edges edges = pinnedResizeEdges(event->position(), size(), PinnedScreenshotPanel::resizeMargin);
        const bool diagonal = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
        // Top left and bottom right share the falling diagonal cursor; the other two corners use
        // the rising one.
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        if (!edges)
            unsetCursor();
        else if (diagonal)
            setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        else
            setCursor((edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    // Ignored on purpose: the event then reaches the parent window, whose handler carries on the
    // move or resize.
    event->ignore();
}

// A left double-click does the same as the edit button; double-clicks with other buttons pass on
// to the parent.
void PinnedScreenshotView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (actions_.onEdit)
        actions_.onEdit();
}

void PinnedScreenshotView::setHovering(bool hovering)
{
    // Repeated enter or leave events change nothing and cost no repaint.
    if (isHovering_ == hovering)
        return;
    isHovering_ = hovering;
    bar_->setVisible(isBarShown());
    update();
}

// Called by the drag handle when a drag-out starts and ends. The flag and the bar are settled
// before the owner is told.
void PinnedScreenshotView::setDraggingPin(bool dragging)
{
    isDraggingPin_ = dragging;
    // After the drag the pointer may be anywhere; the bar follows where it is now.
    if (!dragging)
        isHovering_ = rect().contains(QCursor::pos() - onScreen(this, QPoint()));
    bar_->setVisible(isBarShown());
    // The owner's closure must not delete this view directly, since update() still runs after it.
    if (actions_.onDragStateChanged)
        actions_.onDragStateChanged(dragging);
    update();
}

void PinnedScreenshotView::copyTapped()
{
    if (!actions_.onCopy)
        return;
    // The answer may come after the pin is closed, so the callback holds a guarded pointer and
    // does nothing once the view is gone. A failed copy shows no checkmark.
    const QPointer self(this);
    actions_.onCopy([self](bool copied) {
        if (!self || !copied)
            return;
        self->copiedFlash_ = true;
        // Copies that succeed at 0 and 800 ms lose the checkmark at 1200 ms; the second timer, at
        // 2000 ms, then finds it already cleared. The view is the timer's context, so destroying
        // it cancels the call.
        self->updateCopyButton();
        // A later copy starts its own timer; the first to fire clears the flash.
        QTimer::singleShot(copiedFlashMs, self, [self] {
            self->copiedFlash_ = false;
            self->updateCopyButton();
        });
    });
}

// Whole percents become a fraction, 80 to 0.8, and the slider is moved to match.
void PinnedScreenshotView::chooseOpacityPercent(int percent) { setOpacityValue(percent / 100.0, false); }

// Both the slider and the menu end here, and the owner is told the clamped value. For a menu
// choice of 0.8 the slider is set to 800, which emits valueChanged and re-enters this method at
// once; syncingSlider_ stops that inner call, so the owner hears of the change once.
void PinnedScreenshotView::setOpacityValue(double opacity, bool fromSlider)
{
    if (syncingSlider_)
        return;
    opacity_ = std::clamp(opacity, minimumOpacity, 1.0);
    if (!fromSlider) {
        syncingSlider_ = true;
        // Rounded rather than cut off, so a product just under a whole step does not land one step
        // lower.
        opacitySlider_->setValue(int(std::lround(opacity_ * sliderSteps)));
        syncingSlider_ = false;
    }
    if (actions_.onOpacityChange)
        actions_.onOpacityChange(opacity_);
}

// The symbol follows from copiedFlash_ alone, so call this after each change of that flag.
void PinnedScreenshotView::updateCopyButton()
{
    if (copiedFlash_)
        barButton(copyButton_)->setSymbol(QStringLiteral("checkmark"), QColor::fromRgbF(0.2, 0.78, 0.35));
    else
        barButton(copyButton_)->setSymbol(QStringLiteral("doc.on.doc"), Qt::white);
}
