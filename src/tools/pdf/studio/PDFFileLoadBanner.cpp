#include "tools/pdf/studio/PDFFileLoadBanner.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/PlainSymbolButton.h"
#include "ui/pages/StatusColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

PDFFileLoadBanner::PDFFileLoadBanner(ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent), themeManager_(themeManager)
{
    const double scale = themeManager_.fontScale();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto* symbol = new StudioSymbolView(QStringLiteral("exclamationmark.triangle.fill"),
                                        studioFontSize(::baseSize(StudioTextStyle::caption), scale), this);
    symbol->setColor(StatusColors::orange(StudioControlColors::colorSchemeOf(*this)));
    row->addWidget(symbol);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("fileLoadError"));
    message_->setFont(studioFont(StudioTextStyle::caption, scale, QFont::Medium));
    message_->setWordWrap(true);
    row->addWidget(message_, 1);
    const double micro = studioFontSize(::baseSize(StudioTextStyle::micro), scale);
    close_ = new PlainSymbolButton(QStringLiteral("xmark"), micro, micro + 8, this);
    close_->setAccessibleName(QStringLiteral("xmark"));
    connect(close_, &QAbstractButton::clicked, this, &PDFFileLoadBanner::dismissed);
    row->addWidget(close_);
}

void PDFFileLoadBanner::setMessage(const QString& message) { message_->setText(message); }

QString PDFFileLoadBanner::message() const { return message_->text(); }

void PDFFileLoadBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor orange = StatusColors::orange(StudioControlColors::colorSchemeOf(*this));
    QColor fill = orange;
    fill.setAlphaF(0.12f);
    QColor border = orange;
    border.setAlphaF(0.3f);
    RoundedSurface::fill(p, QRectF(rect()), cornerRadius, {fill});
    RoundedSurface::strokeInside(p, QRectF(rect()), cornerRadius, border, 1);
}
