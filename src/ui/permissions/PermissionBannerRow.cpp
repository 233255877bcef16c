/*
 * Lays out one permission's badge, texts and two buttons, and reports clicks as signals carrying
 * the permission. The row does not request or check anything itself; the banner connects to the
 * signals and replaces its rows when the missing permissions change. Texts are set again on a
 * language change, fonts and colours on a theme or palette change.
 */
#include "ui/permissions/PermissionBannerRow.h"

#include "framework/PermissionPresentation.h"
#include "framework/PermissionTheme.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/StatusColors.h"
#include "ui/pages/TintedPanel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {
constexpr double cornerRadius = 10;
}

PermissionBannerRow::PermissionBannerRow(Permission permission, ThemeManager& themeManager,
                                         LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent)
    , permission_(permission)
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    // The permission is part of the name, so rows of different permissions can be told apart by
    // object name.
    setObjectName(QStringLiteral("permissionRow.") + toString(permission_));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);

    badge_ = new ToolIconBadge(permissionSymbolName(permission_), permissionTheme(permission_), 28, false,
                               themeManager_, this);
    row->addWidget(badge_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    reason_ = new QLabel(this);
    reason_->setTextFormat(Qt::PlainText);
    reason_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(reason_);
    row->addLayout(texts, 1);
    row->addSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Starts with a default style; applyTheme() sets the real one, since its orange depends on the
    // colour scheme. The other button's accent style is set once, here.
    grant_ = new StudioButton(QString(), StudioSecondaryButtonStyle{}, themeManager_, this);
    grant_->setControlSize(StudioControlSize::small);
    openSettings_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                     themeManager_, this);
    openSettings_->setControlSize(StudioControlSize::small);
    buttons->addWidget(grant_);
    buttons->addWidget(openSettings_);
    row->addLayout(buttons);

    // Passing the permission along lets the banner connect all its rows to the same handler.
    connect(grant_, &QAbstractButton::clicked, this, [this] { Q_EMIT grantRequested(permission_); });
    connect(openSettings_, &QAbstractButton::clicked, this, [this] { Q_EMIT openSettingsRequested(permission_); });

    // The labels and buttons must exist before these two calls, which fill in their texts, fonts
    // and colours.
    applyTexts();
    applyTheme();
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &PermissionBannerRow::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &PermissionBannerRow::applyTheme);
}

void PermissionBannerRow::applyTexts()
{
    title_->setText(l10n_.localized(permissionTitle(permission_)));
    reason_->setText(l10n_.localized(permissionReason(permission_)));
    // The label says what a click amounts to: grantRequested makes the banner request the
    // permission and then probe again, whatever the request answered.
    grant_->setText(l10n_.localized(QStringLiteral("Check Again")));
    openSettings_->setText(l10n_.localized(QStringLiteral("How to Enable")));
}

void PermissionBannerRow::applyTheme()
{
    const double scale = themeManager_.fontScale();
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
    title_->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    reason_->setFont(studioFont(StudioTextStyle::subtitle, scale));
    for (auto [label, color] : {std::pair{title_, StudioControlColors::primaryOf(*this)},
                                std::pair{reason_, StudioControlColors::secondaryOf(*this)}}) {
        // Changes a copy of the label's palette, so roles other than the text colour keep their
        // values.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    // Grant is the active button, tinted with the system orange.
    grant_->setStyle(StudioSecondaryButtonStyle{true, StatusColors::orange(scheme), false});
    update();
}

void PermissionBannerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tint is derived from the primary colour at each paint, so a repaint is enough to follow
    // the scheme.
    paintRoundedPanel(painter, QRectF(rect()), cornerRadius,
                      withAlpha(StudioControlColors::primaryOf(*this), 0.035));
}

void PermissionBannerRow::changeEvent(QEvent* event)
{
    // Palette events can come before the constructor is done. grant_ is created after both labels,
    // so once it is set, everything applyTheme() touches exists.
    if (event->type() == QEvent::PaletteChange && grant_)
        applyTheme();
    QWidget::changeEvent(event);
}
