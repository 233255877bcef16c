#include "ui/pages/MediaStatusBannerCard.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MediaStatusBannerCard::MediaStatusBannerCard(MediaStatusBanner banner, ToolTheme theme, std::function<void()> onDismiss,
                                             QWidget* parent)
    : MediaStatusBannerCard(std::move(banner), std::move(theme), std::move(onDismiss), ThemeManager::shared(), parent)
{
}

MediaStatusBannerCard::MediaStatusBannerCard(MediaStatusBanner banner, ToolTheme theme, std::function<void()> onDismiss,
                                             ThemeManager& themeManager, QWidget* parent, FileActions actions)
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
    if (banner_.filesLine && !banner_.files.isEmpty())
        addFilesRow(card->contentLayout(), themeManager, std::move(actions));
}

void MediaStatusBannerCard::addFilesRow(QVBoxLayout* column, ThemeManager& themeManager, FileActions actions)
{
    const double scale = themeManager.fontScale();
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* doc = new StudioSymbolView(QStringLiteral("doc"), studioFontSize(::baseSize(StudioTextStyle::caption), scale),
                                     this);
    doc->setColor(accent());
    row->addWidget(doc, 0, Qt::AlignVCenter);
    filesLabel_ = new QLabel(*banner_.filesLine, this);
    filesLabel_->setObjectName(QStringLiteral("bannerFiles"));
    filesLabel_->setFont(studioFont(StudioTextStyle::caption, scale, QFont::Medium));
    filesLabel_->setWordWrap(true);
    filesLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(filesLabel_, 1);

    const QList<QUrl> files = banner_.files;
    const auto button = [&](const QString& key, bool primary) {
        auto* made = primary ? new StudioButton(localized(key), StudioPrimaryButtonStyle{theme_, false}, themeManager, this)
                             : new StudioButton(localized(key), StudioSecondaryButtonStyle{false, theme_.primary, false},
                                                themeManager, this);
        made->setControlSize(StudioControlSize::small);
        row->addWidget(made, 0, Qt::AlignVCenter);
        return made;
    };
    showInFiles_ = button(BRIMORA_TEXT("Show in Files"), true);
    connect(showInFiles_, &QAbstractButton::clicked, this, [files, reveal = std::move(actions.reveal)] {
        if (reveal)
            reveal(files);
    });
    open_ = button(BRIMORA_TEXT("Open"), false);
    connect(open_, &QAbstractButton::clicked, this, [first = files.first(), open = std::move(actions.open)] {
        if (open)
            open(first);
        else
            QDesktopServices::openUrl(first);
    });
    column->addLayout(row);
}

QColor MediaStatusBannerCard::accent() const
{
    return banner_.isAllOptimal ? QColor(255, 149, 0) : theme_.primary;
}

QString MediaStatusBannerCard::symbol() const
{
    if (banner_.isAllOptimal)
        return QStringLiteral("checkmark.seal.fill");
    return banner_.symbol.value_or(QStringLiteral("shield.checkmark.fill"));
}
