/*
 * Shows a message beside a warning symbol and a dismiss button on an orange-tinted rounded panel.
 * The owner sets the text and decides when the banner appears or goes away: a click on the button
 * only emits dismissed(). Fonts and colors are set by applyTheme, which runs at construction and
 * again on theme and palette changes.
 */
#include "shell/home/DropFeedbackBanner.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioSymbolView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double cornerRadius = 12;
}

DropFeedbackBanner::DropFeedbackBanner(ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), themeManager_(themeManager), l10n_(l10n)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    symbol_ = new StudioSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14, this);
    symbol_->setColor(orange());
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    // Plain text keeps a message containing something like <b> from being rendered as markup.
    text_->setTextFormat(Qt::PlainText);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    dismiss_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                themeManager_, this);
    dismiss_->setControlSize(StudioControlSize::mini);
    row->addWidget(dismiss_, 0, Qt::AlignVCenter);
    connect(dismiss_, &QAbstractButton::clicked, this, &DropFeedbackBanner::dismissed);

    // Only the button is translated again here; the message stays as it was given until the next
    // setMessage.
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this,
            [this] { dismiss_->setText(l10n_.localized(QStringLiteral("Dismiss"))); });
    dismiss_->setText(l10n_.localized(QStringLiteral("Dismiss")));
    connect(&themeManager_, &ThemeManager::themeChanged, this, &DropFeedbackBanner::applyTheme);
    applyTheme();
}

QColor DropFeedbackBanner::orange() { return QColor(255, 149, 0); }

void DropFeedbackBanner::setMessage(const QString& message) { text_->setText(message); }

QString DropFeedbackBanner::message() const { return text_->text(); }

void DropFeedbackBanner::applyTheme()
{
    const double scale = themeManager_.fontScale();
    const QFont body = studioFont(StudioTextStyle::body, scale);
    // The symbol's side follows the line height of the body font, so it grows with the font scale.
    symbol_->setSide(QFontMetricsF(body).height());
    text_->setFont(studioFont(StudioTextStyle::subtitle, scale, QFont::Medium));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, StudioControlColors::primaryOf(*this));
    text_->setPalette(palette);
    update();
}

void DropFeedbackBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the one-pixel border inside the widget: at a width of 200 the
    // path runs from 0.5 to 199.5 and the stroke covers 0 to 200.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    p.fillPath(shape, withAlpha(orange(), 0.09));
    p.strokePath(shape, QPen(withAlpha(orange(), 0.32), 1));
}

void DropFeedbackBanner::changeEvent(QEvent* event)
{
    // The event can arrive before the constructor has created the label. applyTheme changes only
    // the label's palette, not the banner's, so it does not trigger itself.
    if (event->type() == QEvent::PaletteChange && text_)
        applyTheme();
    QWidget::changeEvent(event);
}
