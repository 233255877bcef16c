/*
 * Offers one tile per candidate tool for a set of dropped files and reports the answer by signal.
 * The sheet neither opens a tool nor closes itself: a tile emits selected(), the button emits
 * cancelled(), and the two free functions at the end carry out those answers on the navigation.
 * Its files and manifests are copies, replaced together through setContent().
 */
#include "shell/home/ToolChooserSheet.h"

#include "navigation/AppNavigation.h"
#include "navigation/FileRouting.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"

#include <QBoxLayout>
#include <QLabel>

ToolChooserSheet::ToolChooserSheet(const QList<QUrl>& files, const QList<ToolManifest>& manifests, QWidget* parent)
    : ToolChooserSheet(files, manifests, LocalizationCenter::shared(), ThemeManager::shared(), parent)
{
}

ToolChooserSheet::ToolChooserSheet(const QList<QUrl>& files, const QList<ToolManifest>& manifests,
                                   LocalizationCenter& l10n, ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent), files_(files), manifests_(manifests), l10n_(l10n), themeManager_(themeManager)
{
    setObjectName(QStringLiteral("toolChooserSheet"));
    setFixedWidth(sheetWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(this);
    items_ = new QLabel(this);
    // The line contains a file name. Left to detect the format itself, the label could render a
    // name such as "<b>cat.png" as markup instead of showing it as written.
    items_->setTextFormat(Qt::PlainText);
    texts->addWidget(title_);
    texts->addWidget(items_);
    header->addLayout(texts);
    header->addStretch(1);
    cancel_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                               themeManager_, this);
    header->addWidget(cancel_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    connect(cancel_, &QAbstractButton::clicked, this, &ToolChooserSheet::cancelled);

    divider_ = new QWidget(this);
    divider_->setFixedHeight(1);
    divider_->setAutoFillBackground(true);
    column->addWidget(divider_);

    tileColumn_ = new QVBoxLayout;
    tileColumn_->setSpacing(8);
    column->addLayout(tileColumn_);

    // Needs tileColumn_, so it comes after the layout is built; applyTexts() then runs over the
    // finished tiles.
    rebuildTiles();
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &ToolChooserSheet::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &ToolChooserSheet::applyTheme);
    applyTexts();
    applyTheme();
}

void ToolChooserSheet::setContent(const QList<QUrl>& files, const QList<ToolManifest>& manifests)
{
    files_ = files;
    // Compared before manifests_ is overwritten. When only the files differ, the existing tiles
    // stay and just the texts are refreshed.
    const bool sameTools = manifests == manifests_;
    manifests_ = manifests;
    if (!sameTools)
        rebuildTiles();
    applyTexts();
}

QString ToolChooserSheet::itemsLine() const
{
    const QString firstName = files_.isEmpty() ? QString() : files_.first().fileName();
    // The count goes in first and the name second, so a "%n" inside a file name is not taken for
    // the count. Three files starting with cat.png give "3 item(s) — cat.png" in English; an empty
    // list gives a count of 0 and an empty name.
    return formatText(countText(l10n_, QStringLiteral("%n item(s) — %@"), files_.size()), {firstName});
}

// An empty summary becomes no subtitle at all, and the lookup is skipped.
std::optional<QString> ToolChooserSheet::shownSummary(const ToolManifest& manifest) const
{
    if (manifest.summary.isEmpty())
        return std::nullopt;
    return l10n_.localized(manifest.summary);
}

void ToolChooserSheet::rebuildTiles()
{
    // The tiles are deleted at once, and Qt takes them out of the layout as they go. The list must
    // be cleared right after, or it would hold dangling pointers.
    qDeleteAll(tiles_);
    tiles_.clear();
    for (const ToolManifest& manifest : manifests_) {
        auto* tile = new StudioActionTile(l10n_.localized(manifest.title), shownSummary(manifest), manifest.symbol,
                                          ToolTheme::forKey(manifest.themeKey), false, std::nullopt, themeManager_,
                                          this);
        tile->setObjectName(manifest.id);
        // Captures the manifest by value: the loop's reference points into manifests_, which
        // setContent() replaces.
        connect(tile, &QAbstractButton::clicked, this, [this, manifest] { Q_EMIT selected(manifest); });
        tileColumn_->addWidget(tile);
        tiles_.append(tile);
    }
}

void ToolChooserSheet::applyTexts()
{
    const QString title = l10n_.localized(QStringLiteral("Choose a tool for your files"));
    title_->setText(title);
    setWindowTitle(title);
    items_->setText(itemsLine());
    cancel_->setText(l10n_.localized(QStringLiteral("Cancel")));
    // Tile i belongs to manifest i, as rebuildTiles() makes them in that order. Both lengths bound
    // the loop, so a mismatch could not read past either list.
    for (qsizetype i = 0; i < tiles_.size() && i < manifests_.size(); ++i) {
        tiles_[i]->setTitle(l10n_.localized(manifests_[i].title));
        tiles_[i]->setSubtitle(shownSummary(manifests_[i]));
    }
}

void ToolChooserSheet::applyTheme()
{
    const double scale = themeManager_.fontScale();
    title_->setFont(studioFont(StudioTextStyle::sectionTitle, scale));
    items_->setFont(studioFont(StudioTextStyle::subtitle, scale));
    // Changes only the text colour, keeping the label's other palette roles.
    QPalette secondary = items_->palette();
    secondary.setColor(QPalette::WindowText, StudioControlColors::secondaryOf(*this));
    items_->setPalette(secondary);
    QPalette rule = divider_->palette();
    rule.setColor(QPalette::Window, studioSeparatorColor());
    divider_->setPalette(rule);
}

void openChosenTool(AppNavigation& navigation, const ToolManifest& manifest)
{
    // The parked files are read and narrowed to those for this tool before openTool() starts, so a
    // change it makes to the pending drop cannot affect the list passed in.
    navigation.openTool(manifest.id, filesToOpen(manifest, navigation.pendingDroppedFiles()));
}

void clearToolChooser(AppNavigation& navigation) { navigation.clearPendingDrop(); }
