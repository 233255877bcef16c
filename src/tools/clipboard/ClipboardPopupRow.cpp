/*
 * Draws one history entry in the popup as a preview, a title line and a detail line, with its
 * controls at the right edge. The constructor creates the child widgets an entry needs, and
 * layoutButtons places them from right to left on each resize. The pin button's position then
 * bounds the text that paintEvent draws, so layout has to come before painting. Clicks on the row
 * and its buttons are passed on through callbacks that the owner sets.
 */
#include "tools/clipboard/ClipboardPopupRow.h"

#include "services/hotkeys/KeyCombo.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/clipboard/ClipboardSmartAnalysis.h"
#include "tools/clipboard/ClipboardThumbnails.h"
#include "tools/clipboard/ClipboardColorSwatchView.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/KeycapBadge.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double horizontalPadding = 10;
constexpr double spacing = 10;
constexpr double previewSide = 26;
constexpr double thumbnailWidth = 40;
constexpr double thumbnailHeight = 32;
const QColor orange(255, 149, 0);

// The key codes of the digits 1 to 9.
constexpr int digitKeyCodes[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};

// The pinned state is fixed at construction, and with it the icon and the accessible name; only
// the selection can change later. White replaces the normal colours when selected, to stand out on
// the row's gradient.
class PinButton : public QAbstractButton {
public:
    PinButton(bool pinned, bool selected, QWidget* parent) : QAbstractButton(parent), pinned_(pinned), selected_(selected)
    {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(pinned ? localized(BRIMORA_TEXT("Unpin")) : localized(BRIMORA_TEXT("Pin item")));
    }
    void setSelected(bool selected)
    {
        selected_ = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color;
        if (pinned_)
            color = selected_ ? QColor(Qt::white) : orange;
        else
            color = selected_ ? withAlpha(Qt::white, 0.7) : StudioControlColors::secondaryOf(*this);
        StudioIcons::paint(painter, QRectF(rect()).adjusted(4, 4, -4, -4), pinned_ ? QStringLiteral("pin.fill")
                                                                                   : QStringLiteral("pin"), color);
    }

private:
    bool pinned_;
    bool selected_;
};

QFont styleFont(StudioTextStyle style, std::optional<QFont::Weight> weight = {})
{
    return studioFont(style, ThemeManager::shared().fontScale(), weight);
}

} // namespace

// Only the first nine rows have a badge. The codes do not rise with the digits, hence the table:
// index 4 is digit 5 with code 23, while index 5 is digit 6 with code 22. The keys are joined with
// '+', which the constructor splits again into single caps.
std::optional<QString> ClipboardPopupRow::quickPasteBadge(int index)
{
    if (index < 0 || index > 8)
        return std::nullopt;
    return KeyCombo{digitKeyCodes[index], KeyCombo::cmdKey}.displayString().join(u'+');
}

ClipboardPopupRow::ClipboardPopupRow(const ClipboardEntry& entry, int index, bool isSelected, const ToolTheme& theme,
                                     const QString& blobsFolder, QWidget* parent)
    : QWidget(parent), entry_(entry), index_(index), isSelected_(isSelected), theme_(theme)
{
    setObjectName(QStringLiteral("ClipboardPopupRow"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only image entries try to load a thumbnail. It may still come out empty, in which case
    // previewKind falls back to the "photo" icon.
    if (entry_.content.kind() == ClipboardContent::Kind::image
        || entry_.content.kind() == ClipboardContent::Kind::imageRef)
        thumbnail_ = makeClipboardThumbnail(entry_.id, entry_.content, 96, blobsFolder);

    pinButton_ = new PinButton(entry_.isPinned, isSelected_, this);
    connect(pinButton_, &QAbstractButton::clicked, this, [this] {
        // The callback is copied before the call, so it stays alive even if it leads to the row
        // being destroyed or its callback replaced.
        if (const auto toggle = onTogglePin)
            toggle();
    });
    // Text without stored formats is plain already, so the extra button appears only when there is
    // something to strip.
    if (entry_.content.kind() == ClipboardContent::Kind::text && entry_.formats) {
        plainButton_ = new StudioButton(localized(QStringLiteral("clipboard.plain")), StudioSecondaryButtonStyle{}, this);
        plainButton_->setControlSize(StudioControlSize::mini);
        connect(plainButton_, &QAbstractButton::clicked, this, [this] {
            if (const auto paste = onSelectAndPaste)
                paste(true);
        });
    }
    if (const auto badge = quickPasteBadge(index_)) {
        auto* caps = new KeycapBadge(badge->split(u'+'), this);
        caps->setObjectName(QStringLiteral("quickPasteBadge"));
        // Lets clicks on the caps fall through to the row, where mouseReleaseEvent handles them;
        // the swatch below does the same.
        caps->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The swatch is a child widget that paints itself. Its presence alone later tells previewKind
    // and setSelected that this row shows a colour.
    if (const auto analysis = CachedSmartAnalysis::analysis(entry_); analysis->color && entry_.content.asText()) {
        auto* swatch = new ClipboardColorSwatchView(*analysis->color, previewSide, 6,
                                                    isSelected_ ? withAlpha(Qt::white, 0.55)
                                                                : withAlpha(palette().color(QPalette::WindowText), 0.22),
                                                    this);
        swatch->setObjectName(QStringLiteral("swatch"));
        swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
        swatch->move(int(horizontalPadding), (rowHeight - int(previewSide)) / 2);
    }
    setFixedHeight(rowHeight);
}

// Apart from "swatch" and "thumbnail", the result is also the name of the icon that paintEvent
// draws. The swatch is checked first, since an entry that has one is of the text kind and would
// otherwise be reported as "doc.plaintext".
QString ClipboardPopupRow::previewKind() const
{
    if (findChild<ClipboardColorSwatchView*>(QStringLiteral("swatch"), Qt::FindDirectChildrenOnly))
        return QStringLiteral("swatch");
    switch (entry_.content.kind()) {
    case ClipboardContent::Kind::image:
    case ClipboardContent::Kind::imageRef:
        return thumbnail_ ? QStringLiteral("thumbnail") : QStringLiteral("photo");
    case ClipboardContent::Kind::files:
        return QStringLiteral("doc.on.doc");
    case ClipboardContent::Kind::text:
        break;
    }
    return QStringLiteral("doc.plaintext");
}

void ClipboardPopupRow::setSelected(bool selected)
{
    if (selected == isSelected_)
        return;
    isSelected_ = selected;
    // The cast holds because the constructor always stores a PinButton here. The button and the
    // swatch border keep their own selection colours and have to be told; the rest follows from
    // the repaint.
    static_cast<PinButton*>(pinButton_)->setSelected(selected);
    if (auto* swatch = findChild<ClipboardColorSwatchView*>(QStringLiteral("swatch"), Qt::FindDirectChildrenOnly))
        swatch->setBorderColor(selected ? withAlpha(Qt::white, 0.55)
                                        : withAlpha(palette().color(QPalette::WindowText), 0.22));
    update();
}

// Gives the details as one string. paintEvent does not call it but draws the same parts one by
// one, so a change to their content or order belongs in both places.
QString ClipboardPopupRow::detailText() const
{
    QStringList parts;
    parts << (entry_.application == QStringLiteral("Unknown") ? localized(BRIMORA_TEXT("Unknown")) : entry_.application);
    parts << entry_.formatBadges();
    parts << LocalizationCenter::shared().relativeDateString(entry_.date, QDateTime::currentDateTimeUtc());
    return parts.join(QStringLiteral("  "));
}

QSize ClipboardPopupRow::sizeHint() const { return {400, rowHeight}; }

void ClipboardPopupRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

// Works inwards from the right edge: key caps, plain button, pin button, where the first two may
// be absent. In a row 400 wide with neither, right starts at 390 and the 20-wide pin button lands
// at x 370.
void ClipboardPopupRow::layoutButtons()
{
    int right = width() - int(horizontalPadding);
    if (auto* caps = findChild<KeycapBadge*>(QStringLiteral("quickPasteBadge"), Qt::FindDirectChildrenOnly)) {
        const QSize size = caps->sizeHint();
        right -= size.width();
        caps->setGeometry(right, (height() - size.height()) / 2, size.width(), size.height());
        right -= int(spacing);
    }
    if (plainButton_) {
        const QSize size = plainButton_->sizeHint();
        right -= size.width();
        plainButton_->setGeometry(right, (height() - size.height()) / 2, size.width(), size.height());
        right -= int(spacing);
    }
    right -= pinButton_->width();
    pinButton_->move(right, (height() - pinButton_->height()) / 2);
}

// Spans from the preview to the pin button. With that button at x 370 and a 26-wide preview, the
// text starts at 10 + 26 + 10 = 46 and is 370 - 10 - 46 = 314 wide; a 40-wide preview leaves 300.
// In a very narrow row the width stops at zero instead of turning negative.
QRectF ClipboardPopupRow::textRect() const
{
    const double previewWidth = thumbnail_ || previewKind() == QStringLiteral("photo") ? thumbnailWidth : previewSide;
    const double left = horizontalPadding + previewWidth + spacing;
    return QRectF(left, 8, std::max(0.0, pinButton_->x() - spacing - left), height() - 16);
}

void ClipboardPopupRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    if (isSelected_) {
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
        gradient.setColorAt(0, theme_.primary);
        gradient.setColorAt(1, theme_.secondary);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawPath(RoundedSurface::path(bounds, 10));
    }
    const QColor primaryText = isSelected_ ? QColor(Qt::white) : palette().color(QPalette::WindowText);
    const QColor secondaryText =
        isSelected_ ? withAlpha(Qt::white, 0.85) : StudioControlColors::secondaryOf(*this);

    // Preview.
    const QString kind = previewKind();
    if (kind == QStringLiteral("thumbnail")) {
        const QRectF frame(horizontalPadding, (height() - thumbnailHeight) / 2, thumbnailWidth, thumbnailHeight);
        painter.save();
        painter.setClipPath(RoundedSurface::path(frame, 5));
        // Scales the image until it covers the frame, and the clip path cuts off the rest. A 96 by
        // 48 image becomes 64 by 32 in the 40 by 32 frame, so 12 units are lost on each side.
        const QSizeF scaled = QSizeF(thumbnail_->size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(frame.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
                          *thumbnail_);
        painter.restore();
    } else if (kind != QStringLiteral("swatch")) {
        const bool photo = kind == QStringLiteral("photo");
        const QRectF tile(horizontalPadding, (height() - previewSide) / 2, photo ? thumbnailWidth : previewSide,
                          previewSide);
        RoundedSurface::fill(painter, tile, photo ? 5 : 6,
                             {isSelected_ ? withAlpha(Qt::white, 0.2) : withAlpha(theme_.primary, 0.14)});
        const double side = photo ? 18 : 14;
        StudioIcons::paint(painter, QRectF(tile.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), kind,
                           isSelected_ ? QColor(Qt::white) : theme_.primary);
    }

    // Title and details.
    const QRectF text = textRect();
    QFont titleFont = styleFont(StudioTextStyle::rowTitle);
    QFont microFont = styleFont(StudioTextStyle::micro);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF microMetrics(microFont);
    double x = text.left();
    const double titleTop = text.top();
    if (entry_.isPinned) {
        const double side = microMetrics.height() * 0.9;
        StudioIcons::paint(painter, QRectF(x, titleTop + (titleMetrics.height() - side) / 2, side, side),
                           QStringLiteral("pin.fill"), isSelected_ ? QColor(Qt::white) : orange);
        // The title moves right to make room for the pin mark, and its available width, measured
        // from x, shrinks by the same amount.
        x += side + 5;
    }
    painter.setFont(titleFont);
    painter.setPen(primaryText);
    // Collapses line breaks and runs of spaces, so that text copied over several lines fits the
    // single title line.
    const QString title = entry_.content.localizedTitle().simplified();
    painter.drawText(QRectF(x, titleTop, text.right() - x, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title, Qt::ElideRight, text.right() - x));

    painter.setFont(microFont);
    double dx = text.left();
    const double detailTop = titleTop + titleMetrics.height() + 2;
    // Draws one piece and moves dx past it plus a gap of 5. The width is limited to what is left,
    // so a long application name is elided and dx may end beyond the right edge.
    auto drawText = [&](const QString& s) {
        const double w = std::min(microMetrics.horizontalAdvance(s), std::max(0.0, text.right() - dx));
        painter.setPen(secondaryText);
        painter.drawText(QRectF(dx, detailTop, w, microMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         microMetrics.elidedText(s, Qt::ElideRight, w));
        dx += w + 5;
    };
    drawText(entry_.application == QStringLiteral("Unknown") ? localized(BRIMORA_TEXT("Unknown")) : entry_.application);
    for (const QString& badge : entry_.formatBadges()) {
        const double w = microMetrics.horizontalAdvance(badge) + 10;
        // A badge is drawn whole or not at all. The first one that does not fit ends the loop,
        // even if a later one would be narrower.
        if (dx + w > text.right())
            break;
        const QRectF capsule(dx, detailTop, w, microMetrics.height() + 2);
        RoundedSurface::fill(painter, capsule, capsule.height() / 2,
                             {isSelected_ ? withAlpha(Qt::white, 0.22) : withAlpha(secondaryText, 0.15)});
        painter.setPen(secondaryText);
        painter.drawText(capsule, Qt::AlignCenter, badge);
        dx += w + 5;
    }
    // The date comes last and is skipped when the name and badges have used up the line; in a
    // smaller remainder it is elided.
    if (dx < text.right())
        drawText(LocalizationCenter::shared().relativeDateString(entry_.date, QDateTime::currentDateTimeUtc()));
}

void ClipboardPopupRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the row and released outside does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The copy keeps the callback alive should it destroy the row, and nothing of the row is
        // touched after the call. Alt is asked from the system at this moment rather than taken
        // from the event.
        if (const auto clicked = onClicked)
            clicked(QApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
