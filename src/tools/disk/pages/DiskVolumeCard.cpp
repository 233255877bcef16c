/*
 * Shows one volume's name, used percentage, free space and usage bar, with a button for emptying
 * the Trash. The constructor builds the child widgets once; after that, new volume data and
 * language changes both end in refresh(), which rewrites the texts, capsule color and bar from the
 * stored volume. Palette changes recolor the labels without touching their texts.
 */
#include "tools/disk/pages/DiskVolumeCard.h"

#include "framework/ByteCountFormatter.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ThemeManager.h"
#include "tools/disk/pages/DiskPagePieces.h"
#include "tools/disk/pages/DiskUsageBar.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/StatusColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The base class is initialized before the members, so theme.primary is read before the theme is
// moved into theme_. The body must use theme_, as the parameter has been moved from by then.
DiskVolumeCard::DiskVolumeCard(ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, theme.primary, 12, themeManager, parent)
    , theme_(std::move(theme))
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    const DiskPagePieces::UsageHeader header =
        DiskPagePieces::usageHeader(*this, QStringLiteral("internaldrive.fill"), theme_, themeManager_);
    name_ = header.title;
    name_->setObjectName(QStringLiteral("volumeName"));
    percent_ = header.percent;
    percent_->setObjectName(QStringLiteral("volumePercent"));
    available_ = DiskPagePieces::label(
        this, studioFont(StudioTextStyle::caption, themeManager_.fontScale(), {}, {}, true));
    available_->setObjectName(QStringLiteral("volumeAvailable"));
    header.lines->addWidget(available_);
    emptyTrash_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, StatusColors::orange(colorScheme()), false},
                                   themeManager_, this);
    emptyTrash_->setObjectName(QStringLiteral("emptyTrash"));
    emptyTrash_->setControlSize(StudioControlSize::small);
    // The card only passes the click on as a signal; whoever listens does the asking and the
    // emptying.
    connect(emptyTrash_, &QAbstractButton::clicked, this, &DiskVolumeCard::emptyTrashRequested);
    header.top->addWidget(emptyTrash_);
    bar_ = header.bar;
    // This comes last because it runs refresh(), which writes to the labels and the bar created
    // above.
    applyTexts();
}

void DiskVolumeCard::setVolume(const VolumeSpace& volume)
{
    volume_ = volume;
    refresh();
}

void DiskVolumeCard::setBusy(bool busy) { emptyTrash_->setEnabled(!busy); }

// Computed from the stored volume on each call, so a palette change gets the right color without
// new data.
QColor DiskVolumeCard::levelColor() const
{
    return DiskUsage::levelColor(DiskUsage::usedFraction(volume_.totalBytes, volume_.availableBytes), theme_.primary,
                                 colorScheme());
}

void DiskVolumeCard::applyTexts()
{
    emptyTrash_->setText(l10n_.localized(QStringLiteral("Empty Trash…")));
    // The percentage and free space lines are built from localized patterns, so a language change
    // has to format them again too.
    refresh();
}

void DiskVolumeCard::refresh()
{
    // With 500 bytes in total and 50 available the fraction is 0.9: the label reads 90% in the
    // English pattern, and the capsule is orange.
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
    // These colors were taken from the old palette and scheme, so they are set again here; the
    // check skips a change that arrives before the percentage label exists.
    if (event->type() == QEvent::PaletteChange && percent_) {
        DiskPagePieces::setLabelColor(name_, StudioControlColors::primaryOf(*this));
        DiskPagePieces::setLabelColor(available_, StudioControlColors::secondaryOf(*this));
        DiskPagePieces::setCapsuleColor(percent_, levelColor(), 0.14);
    }
}
