/*
 * Builds one history card as a column of thumbnail, size and date line, and action row, and passes
 * clicks on as the card's request signals; the card itself copies, opens or deletes nothing. The
 * constructor creates the widgets, then applyTheme() and applyTexts() fill in colours, fonts and
 * texts, and both can run again after a change. copied_ decides how the Copy button looks, so
 * setCopied() and applyTheme() both read it.
 */
#include "screenshot/capture/CaptureHistoryCard.h"

#include "screenshot/capture/CaptureHistoryThumbnailView.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/icons/StudioIcons.h"
#include "ui/pages/StatusColors.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <cmath>

namespace {

constexpr double actionButtonSize = 22;
constexpr int plainSymbolSize = 14;

QToolButton* plainIconButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(plainSymbolSize, plainSymbolSize));
    return button;
}

QIcon tintedIcon(const QString& symbol, const QColor& color)
{
    // Drawn at twice the size so it stays sharp on dense screens.
    QPixmap pixmap = QPixmap::fromImage(StudioIcons::image(symbol, plainSymbolSize * 2, color));
    // Marks the 28 pixel image as 14 logical pixels, the icon size set in plainIconButton().
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

} // namespace

// The base class reads theme.primary before theme is moved into theme_, because bases are
// initialised before members. From there on the body has to use item_ and theme_, as the
// parameters have been moved from.
CaptureHistoryCard::CaptureHistoryCard(CaptureHistoryItem item, QString path, ToolTheme theme,
                                       ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, theme.primary, 8, themeManager, parent)
    , item_(std::move(item))
    , theme_(std::move(theme))
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    QVBoxLayout* column = contentLayout();
    column->setSpacing(6);

    thumbnail_ = new CaptureHistoryThumbnailView(std::move(path), this);
    thumbnail_->setFixedHeight(thumbnailHeight);
    // A click on the picture asks for the same thing as the Edit button.
    connect(thumbnail_, &CaptureHistoryThumbnailView::clicked, this, &CaptureHistoryCard::editRequested);
    column->addWidget(thumbnail_);

    auto* info = new QHBoxLayout;
    // The item does not change during the card's life, so the size is set once here, while the
    // date waits for applyTexts().
    size_ = new QLabel(sizeText(), this);
    date_ = new QLabel(this);
    info->addWidget(size_);
    info->addStretch(1);
    info->addWidget(date_);
    column->addLayout(info);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(5);
    edit_ = new StudioButton(QString(), StudioPrimaryButtonStyle{theme_, false}, themeManager_, this);
    edit_->setControlSize(StudioControlSize::mini);
    connect(edit_, &QAbstractButton::clicked, this, &CaptureHistoryCard::editRequested);
    pin_ = new StudioIconButton(QStringLiteral("pin.fill"), actionButtonSize, false, theme_.primary, std::nullopt,
                                themeManager_, this);
    connect(pin_, &QAbstractButton::clicked, this, &CaptureHistoryCard::pinRequested);
    copy_ = new StudioIconButton(QStringLiteral("doc.on.doc"), actionButtonSize, false, theme_.primary, std::nullopt,
                                 themeManager_, this);
    connect(copy_, &QAbstractButton::clicked, this, &CaptureHistoryCard::copyRequested);
    reveal_ = plainIconButton(this);
    connect(reveal_, &QAbstractButton::clicked, this, &CaptureHistoryCard::revealRequested);
    delete_ = plainIconButton(this);
    connect(delete_, &QAbstractButton::clicked, this, &CaptureHistoryCard::deleteRequested);
    actions->addWidget(edit_);
    actions->addWidget(pin_);
    actions->addWidget(copy_);
    actions->addStretch(1);
    actions->addWidget(reveal_);
    actions->addWidget(delete_);
    column->addLayout(actions);

    // Both calls use the widgets created above without testing them, so they must come last.
    applyTheme();
    applyTexts();
}

// Joined with the multiplication sign, as in 1920×1080, and the same in each language.
QString CaptureHistoryCard::sizeText() const
{
    // Plain integers: no grouping in a pixel size.
    return QString::number(item_.width) + QChar(0x00D7) + QString::number(item_.height);
}

// The text applyTexts() last set, not one worked out afresh.
QString CaptureHistoryCard::dateText() const { return date_->text(); }

void CaptureHistoryCard::setCopied(bool copied)
{
    // The sheet calls this on all its cards whenever the flag moves; those that do not change
    // leave the button alone.
    if (copied_ == copied)
        return;
    copied_ = copied;
    copy_->setSymbol(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    copy_->setAccent(copied ? StatusColors::green(themeManager_.preferredColorScheme()) : theme_.primary);
}

// Runs again after a language change, and then also renews the relative date against the current
// time.
void CaptureHistoryCard::applyTexts()
{
    // Worked out when shown; nothing ticks it on.
    date_->setText(l10n_.relativeDateString(item_.capturedAt, QDateTime::currentDateTimeUtc()));
    edit_->setText(l10n_.localized(QStringLiteral("Edit")));
    pin_->setHelpText(l10n_.localized(QStringLiteral("Pin to Screen")));
    copy_->setHelpText(l10n_.localized(QStringLiteral("Copy")));
    reveal_->setToolTip(l10n_.localized(QStringLiteral("Show in Files")));
    delete_->setToolTip(l10n_.localized(QStringLiteral("Delete")));
    // The width of the label depends on the language, so the layout has to ask for the button's
    // size again.
    edit_->updateGeometry();
}

void CaptureHistoryCard::applyTheme()
{
    const ColorScheme scheme = themeManager_.preferredColorScheme();
    const double scale = themeManager_.fontScale();
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = StudioControlColors::secondary(primary, scheme);
    thumbnail_->setColors(theme_.primary, secondary);

    size_->setFont(studioFont(StudioTextStyle::mono, scale, QFont::Medium, std::nullopt, true));
    date_->setFont(studioFont(StudioTextStyle::micro, scale));
    QPalette secondaryText = date_->palette();
    secondaryText.setColor(QPalette::WindowText, secondary);
    date_->setPalette(secondaryText);

    // The colour is drawn into the pixmap, so a new colour needs a new icon.
    reveal_->setIcon(tintedIcon(QStringLiteral("folder"), secondary));
    delete_->setIcon(tintedIcon(QStringLiteral("trash"), withAlpha(StatusColors::red(scheme), 0.85)));
    // The green depends on the colour scheme, so a checkmark showing during a theme change is
    // recoloured. Without the flag the accent is still the tool's own colour and needs no update.
    if (copied_)
        copy_->setAccent(StatusColors::green(scheme));
}
