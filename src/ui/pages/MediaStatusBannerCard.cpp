#include "ui/pages/MediaStatusBannerCard.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MediaStatusBannerCard::MediaStatusBannerCard(MediaStatusBanner banner, ToolTheme theme, std::function<void()> onDismiss,
                                             QWidget* parent)
    : MediaStatusBannerCard(std::move(banner), std::move(theme), std::move(onDismiss), ThemeManager::shared(), parent)
{
}

MediaStatusBannerCard::MediaStatusBannerCard(MediaStatusBanner banner, ToolTheme theme, std::function<void()> onDismiss,
                                             ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent), banner_(std::move(banner)), theme_(std::move(theme))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new StudioCard(std::nullopt, std::nullopt, accent(), 10, themeManager, this);
    outer->addWidget(card);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    card->contentLayout()->addLayout(row);

    const double scale = themeManager.fontScale();
    auto* seal = new StudioSymbolView(symbol(), studioFontSize(::baseSize(StudioTextStyle::body), scale), card);
    seal->setColor(accent());
    row->addWidget(seal, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(banner_.title, card);
    title->setObjectName(QStringLiteral("bannerTitle"));
    title->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    title->setWordWrap(true);
    texts->addWidget(title);
    if (banner_.subtitle) {
        auto* subtitle = new QLabel(*banner_.subtitle, card);
        subtitle->setObjectName(QStringLiteral("bannerSubtitle"));
        subtitle->setFont(studioFont(StudioTextStyle::caption, scale));
        subtitle->setForegroundRole(QPalette::PlaceholderText);
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);

    const double side = studioFontSize(::baseSize(StudioTextStyle::micro), scale);
    auto* dismiss = new PlainSymbolButton(QStringLiteral("xmark"), side, side + 8, card);
    dismiss_ = dismiss;
    connect(dismiss, &QAbstractButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        if (onDismiss)
            onDismiss();
    });
    row->addWidget(dismiss, 0, Qt::AlignVCenter);
}

QColor MediaStatusBannerCard::accent() const
{
    return banner_.isAllOptimal ? QColor(255, 149, 0) : theme_.primary;
}

QString MediaStatusBannerCard::symbol() const
{
    return banner_.isAllOptimal ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("shield.checkmark.fill");
}
