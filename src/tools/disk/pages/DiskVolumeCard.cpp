#include "tools/disk/pages/DiskVolumeCard.h"

#include "framework/ByteCountFormatter.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ThemeManager.h"
#include "tools/disk/pages/DiskPagePieces.h"
#include "tools/disk/pages/DiskUsageBar.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/StatusColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DiskVolumeCard::DiskVolumeCard(ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, theme.primary, 12, themeManager, parent)
    , theme_(std::move(theme))
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    const double scale = themeManager_.fontScale();
    QVBoxLayout* content = contentLayout();
    content->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    badge_ = new ToolIconBadge(QStringLiteral("internaldrive.fill"), theme_, 36, false, themeManager_, this);
    top->addWidget(badge_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    name_ = DiskPagePieces::label(this, studioFont(StudioTextStyle::cardTitle, scale),
                                  StudioControlColors::primaryOf(*this));
    name_->setObjectName(QStringLiteral("volumeName"));
    nameRow->addWidget(name_);
    percent_ = DiskPagePieces::capsule(this, studioFont(StudioTextStyle::micro, scale, QFont::DemiBold, {}, true), 0.14);
    percent_->setObjectName(QStringLiteral("volumePercent"));
    nameRow->addWidget(percent_);
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    available_ = DiskPagePieces::label(this, studioFont(StudioTextStyle::caption, scale, {}, {}, true));
    available_->setObjectName(QStringLiteral("volumeAvailable"));
    texts->addWidget(available_);
    top->addLayout(texts);
    top->addStretch(1);
    emptyTrash_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, StatusColors::orange(colorScheme()), false},
                                   themeManager_, this);
    emptyTrash_->setObjectName(QStringLiteral("emptyTrash"));
    emptyTrash_->setControlSize(StudioControlSize::small);
    connect(emptyTrash_, &QAbstractButton::clicked, this, &DiskVolumeCard::emptyTrashRequested);
    top->addWidget(emptyTrash_);
    content->addLayout(top);

    bar_ = new DiskUsageBar(theme_, 10, this);
    content->addWidget(bar_);
    applyTexts();
}

void DiskVolumeCard::setVolume(const VolumeSpace& volume)
{
    volume_ = volume;
    refresh();
}

void DiskVolumeCard::setBusy(bool busy) { emptyTrash_->setEnabled(!busy); }

QColor DiskVolumeCard::levelColor() const
{
    return DiskUsage::levelColor(DiskUsage::usedFraction(volume_.totalBytes, volume_.availableBytes), theme_.primary,
                                 colorScheme());
}

void DiskVolumeCard::applyTexts()
{
    emptyTrash_->setText(l10n_.localized(QStringLiteral("Empty Trash…")));
    refresh();
}

void DiskVolumeCard::refresh()
{
    const double fraction = DiskUsage::usedFraction(volume_.totalBytes, volume_.availableBytes);
    // The volume's name comes from the system and is shown as it is.
    name_->setText(volume_.name);
    percent_->setText(formatText(l10n_.localized(QStringLiteral("%d%% used")), {qint64(DiskUsage::percentage(fraction))}));
    DiskPagePieces::setCapsuleColor(percent_, levelColor(), 0.14);
    const ByteCountFormatter& bytes = sharedByteCountFormatter();
    available_->setText(formatText(l10n_.localized(QStringLiteral("%@ available of %@")),
                                   {bytes.string(volume_.availableBytes), bytes.string(volume_.totalBytes)}));
    bar_->setFraction(fraction);
}

void DiskVolumeCard::changeEvent(QEvent* event)
{
    StudioCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && percent_) {
        DiskPagePieces::setLabelColor(name_, StudioControlColors::primaryOf(*this));
        DiskPagePieces::setLabelColor(available_, StudioControlColors::secondaryOf(*this));
        DiskPagePieces::setCapsuleColor(percent_, levelColor(), 0.14);
    }
}
