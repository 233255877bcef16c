/*
 * Lays out and paints the toast's card and turns clicks and hovering into callbacks; hiding and
 * placing are left to the owner. The child widgets are built once from the content, and fonts,
 * colours and button labels are filled in afterwards. A change of theme or language repeats that
 * filling, measures the layout anew and emits fittingSizeChanged, on which the owner resizes the
 * window. The background, outline and picture are painted by the view itself beneath its children.
 */
#include "screenshot/capture/CaptureToastView.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/MaterialSurface.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr QSize thumbnailFrame{60, 50};
constexpr QSize symbolFrame{48, 48};
constexpr double thumbnailRadius = 7;
constexpr double closeSymbolSize = 10.5;

} // namespace

CaptureToastView::CaptureToastView(Content content, Callbacks callbacks, ThemeManager& themeManager,
                                   LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent)
    , content_(std::move(content))
    , callbacks_(std::move(callbacks))
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    setObjectName(QStringLiteral("CaptureToastView"));
    setAttribute(Qt::WA_Hover);
    // Must come first, since the next two calls use the widgets it makes. No size signal is sent
    // from here; the owner measures a new card itself.
    build();
    applyTheme();
    applyTexts();
    // A new theme can bring another font scale, so the measures are renewed along with the
    // colours.
    connect(&themeManager_, &ThemeManager::themeChanged, this, [this] {
        applyTheme();
        relayout();
    });
    // Looks up the button labels again; title and subtitle arrived as finished texts and stay as
    // they are.
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, [this] {
        applyTexts();
        relayout();
    });
}

CaptureToastView::~CaptureToastView() = default;

ColorScheme CaptureToastView::colorScheme() const { return themeManager_.preferredColorScheme(); }

void CaptureToastView::build()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(11);

    // Painted by the view itself; this only holds its place in the row.
    picture_ = new QWidget(this);
    // Clicks on the picture fall through to the card and count as taps.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->setFixedSize(content_.thumbnail.isNull() ? symbolFrame : thumbnailFrame);
    row->addWidget(picture_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    title_ = new LineLimitedLabel(1, this);
    title_->setText(content_.title);
    column->addWidget(title_);
    // Buttons take up a row, so the subtitle gets one line beside them and two without them.
    subtitle_ = new LineLimitedLabel(offersActions() ? 1 : 2, this);
    subtitle_->setText(content_.subtitle);
    column->addWidget(subtitle_);

    if (offersActions()) {
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        buttons->setContentsMargins(0, 2, 0, 0);
        // The buttons start without a label; applyTexts() gives them one in the current language.
        edit_ = new StudioButton(QString(),
                                 StudioPrimaryButtonStyle{ToolTheme::forKey(ToolThemeKey::screenshot), false},
                                 themeManager_, this);
        // Edit does the same as a tap on the card. The button consumes its own click, so onTap
        // does not run twice.
        connect(edit_, &QAbstractButton::clicked, this, [this] {
            if (callbacks_.onTap)
                callbacks_.onTap();
        });
        buttons->addWidget(edit_);
        if (content_.offersSavePNG) {
            savePNG_ = new StudioButton(QString(), StudioSecondaryButtonStyle{}, themeManager_, this);
            connect(savePNG_, &QAbstractButton::clicked, this, [this] {
                if (callbacks_.onSavePNG)
                    callbacks_.onSavePNG();
            });
            buttons->addWidget(savePNG_);
        }
        if (content_.offersPin) {
            pin_ = new StudioButton(QString(), StudioSecondaryButtonStyle{}, themeManager_, this);
            pin_->setSymbol(QStringLiteral("pin.fill"));
            connect(pin_, &QAbstractButton::clicked, this, [this] {
                if (callbacks_.onPin)
                    callbacks_.onPin();
            });
            buttons->addWidget(pin_);
        }
        // Save PNG or Pin is null when not offered, so the list is checked entry by entry.
        for (StudioButton* button : {edit_, savePNG_, pin_}) {
            if (button)
                button->setControlSize(StudioControlSize::mini);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
    }

    auto* centred = new QVBoxLayout;
    // Equal stretches above and below keep the texts centred when the minimum height makes the
    // card taller than its content.
    centred->addStretch(1);
    centred->addLayout(column);
    centred->addStretch(1);
    row->addLayout(centred, 1);
    row->addSpacing(4);

    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("CaptureToastClose"));
    close_->setFlat(true);
    // Clicking the control must not move the keyboard focus to it.
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setCursor(Qt::ArrowCursor);
    close_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 4px; }"));
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onClose)
            callbacks_.onClose();
    });
    row->addWidget(close_, 0, Qt::AlignVCenter);
}

void CaptureToastView::applyTheme()
{
    const ColorScheme scheme = colorScheme();
    // Set before the colours are read, because primary is taken from this widget's own palette.
    setPalette(themeManager_.themePalette());
    const double scale = themeManager_.fontScale();
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = StudioControlColors::secondary(primary, scheme);

    title_->setFont(studioCustomFont(13.5, QFont::DemiBold, StudioFontDesign::standard, false, scale));
    title_->setTextColor(primary);
    subtitle_->setFont(studioCustomFont(11.5, QFont::Normal, StudioFontDesign::standard, false, scale));
    subtitle_->setTextColor(secondary);

    // The symbol is drawn at twice its size so it stays sharp on dense screens.
    const double side = closeSymbolSize * scale;
    // At scale 1 the side is 10.5, so a 21 pixel image with a ratio of 2 again measures 10.5,
    // inside an icon size rounded up to 11.
    QPixmap cross = QPixmap::fromImage(StudioIcons::image(QStringLiteral("xmark"), int(std::ceil(side * 2)), secondary));
    cross.setDevicePixelRatio(2);
    close_->setIcon(QIcon(cross));
    close_->setIconSize(QSize(int(std::ceil(side)), int(std::ceil(side))));
    // The children repaint themselves; the background, outline and picture painted here need this
    // call.
    update();
}

void CaptureToastView::applyTexts()
{
    if (edit_)
        edit_->setText(l10n_.localized(QStringLiteral("Edit")));
    if (savePNG_)
        savePNG_->setText(l10n_.localized(QStringLiteral("Save PNG")));
    if (pin_)
        pin_->setText(l10n_.localized(QStringLiteral("Pin")));
    // Tells the layout that the size hints have changed with the labels.
    for (QWidget* button : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(savePNG_), static_cast<QWidget*>(pin_)}) {
        if (button)
            button->updateGeometry();
    }
}

void CaptureToastView::relayout()
{
    // Nested layouts keep their measures until the top one is activated again.
    layout()->invalidate();
    layout()->activate();
    // Sent last, since the receiver measures the card straight away and would otherwise get the
    // old sizes.
    Q_EMIT fittingSizeChanged();
}

QSize CaptureToastView::fittingSize() const
{
    // The height is asked for at the natural width, so the pair fits together even when a label's
    // height depends on its width.
    const QSize natural = layout()->sizeHint();
    return {natural.width(), fittingHeight(natural.width())};
}

int CaptureToastView::fittingHeight(int width) const
{
    QLayout* box = layout();
    // A layout with nothing that wraps answers heightForWidth() with −1, so its size hint is used
    // instead.
    return box->hasHeightForWidth() ? box->heightForWidth(width) : box->sizeHint().height();
}

QRegion CaptureToastView::cardRegion() const
{
    // In the card's own coordinates, with the same corner radius as the painted background.
    return RoundedSurface::region(QRectF(rect()), cornerRadius);
}

void CaptureToastView::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button clears the flag. The base class is not called, as it would ignore
    // the event and pass it to the parent; accepting it brings the release here as well.
    pressed_ = event->button() == Qt::LeftButton;
}

void CaptureToastView::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap needs press and release on the card; dragging out before letting go cancels it.
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the callback, which may hide the card.
    pressed_ = false;
    if (tap && callbacks_.onTap)
        callbacks_.onTap();
}

void CaptureToastView::enterEvent(QEnterEvent* event)
{
    // Moving on to one of the child buttons sends no leave event to the card, so the pointer
    // counts as inside there too.
    if (callbacks_.onHoverChange)
        callbacks_.onHoverChange(true);
    QWidget::enterEvent(event);
}

void CaptureToastView::leaveEvent(QEvent* event)
{
    if (callbacks_.onHoverChange)
        callbacks_.onHoverChange(false);
    QWidget::leaveEvent(event);
}

void CaptureToastView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = colorScheme() == ColorScheme::dark;
    // Half a pixel in, so the 1 px outline lies wholly inside the widget; its radius shrinks by
    // the same 0.5 to 12.5 and stays parallel to the edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(RoundedSurface::path(QRectF(rect()), cornerRadius),
               MaterialSurface::fill(*this, dark ? QColor(38, 38, 41) : QColor(246, 246, 248), MaterialSurface::thickOpacity));
    const QColor outline = StudioControlColors::secondary(palette().color(QPalette::WindowText), colorScheme());
    p.setPen(QPen(withAlpha(outline, 0.28), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundedSurface::path(card, cornerRadius - 0.5));
    paintPicture(p);
}

void CaptureToastView::paintPicture(QPainter& p)
{
    // Read at paint time, so the picture follows wherever the layout has put its placeholder.
    const QRectF frame(picture_->geometry());
    if (content_.thumbnail.isNull()) {
        // The symbol is a square centred on the placeholder, sized from the page title's text size
        // and the font scale.
        const double side = studioFontSize(::baseSize(StudioTextStyle::pageTitle), themeManager_.fontScale());
        const QRectF symbol(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        StudioIcons::paint(p, symbol, QStringLiteral("text.viewfinder"), themeManager_.resolvedAccentColor());
        return;
    }
    // The picture fills the frame, cut to it, keeping its proportions.
    const QSizeF source = content_.thumbnail.deviceIndependentSize();
    // The larger ratio covers the frame, the smaller would leave gaps. A 160 × 90 picture in 60 ×
    // 50 has ratios 0.375 and 0.556; it becomes about 89 × 50 and loses some 14 on either side.
    const double scale = std::max(frame.width() / source.width(), frame.height() / source.height());
    QRectF target(QPointF(), source * scale);
    target.moveCenter(frame.center());
    // Saved and restored so that the clip and the smoothing stay confined to the picture.
    p.save();
    p.setClipPath(RoundedSurface::path(frame, thumbnailRadius));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, content_.thumbnail, content_.thumbnail.rect());
    p.restore();
}
