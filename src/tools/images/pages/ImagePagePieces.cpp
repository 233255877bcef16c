#include "tools/images/pages/ImagePagePieces.h"

#include "app/core/AppNavigation.h"
#include "framework/jobs/Job.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <limits>

void whenJobEnds(Job* job, QObject* context, std::function<void(const Job& ended)> then)
{
    if (!job->state().isRunning() && !job->hasTask()) {
        then(*job);
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(job, &Job::stateChanged, context, [job, connection, then = std::move(then)] {
        if (job->state().isRunning())
            return;
        QObject::disconnect(*connection);
        then(*job);
    });
}

ToolHandOver toolHandOver(const AppNavigation& navigation, const QString& toolID)
{
    const auto& revisions = navigation.initialFilesRevisionByTool();
    return {navigation.initialFilesByTool().value(toolID),
            revisions.contains(toolID) ? std::optional<QUuid>(revisions.value(toolID)) : std::nullopt};
}

QLabel* qualityValueLabel(const ToolTheme& theme, double fontScale, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(studioFont(StudioTextStyle::caption, fontScale, QFont::Bold, std::nullopt, true));
    label->setContentsMargins(8, 3, 8, 3);
    label->setStyleSheet(QStringLiteral("border-radius: 8px; background: rgba(%1, %2, %3, 41);")
                             .arg(theme.primary.red())
                             .arg(theme.primary.green())
                             .arg(theme.primary.blue()));
    return label;
}

QList<QUrl> filesNotYetQueued(const QList<QUrl>& incoming, const QList<QUrl>& queued)
{
    QList<QUrl> fresh;
    for (const QUrl& url : incoming) {
        if (!queued.contains(url))
            fresh.append(url);
    }
    return fresh;
}

std::optional<int> effectiveMaxPixelSize(bool enableResize, const QString& maxSizeText)
{
    if (!enableResize)
        return std::nullopt;
    const QString trimmed = maxSizeText.trimmed();
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (trimmed.isEmpty() || !decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool inRange = false;
    const qlonglong value = trimmed.toLongLong(&inRange);
    if (!inRange || value < 1)
        return std::nullopt;
    return int(std::min<qlonglong>(value, 32768));
}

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
