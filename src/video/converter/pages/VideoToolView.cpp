/*
 * Lays the page out as one column: tab bar, drop zone, queued files, media facts or warning, the
 * active tab's section and the result card. State lives in the store; the widgets write to it and
 * are refreshed by its signals, so a change made elsewhere takes the same path as a click. The
 * drop zone, the section and the result card are replaced, not updated, and the section must exist
 * before the card that is placed under it. Showing the page takes over files passed by navigation,
 * and hiding it stops the preview.
 */
#include "video/converter/pages/VideoToolView.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "framework/jobs/JobEngine.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/QueuedFilesCard.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/drops/DropZone.h"
#include "ui/pages/MediaStatusBannerCard.h"
#include "ui/toast/StudioToastController.h"
#include "video/converter/pages/VideoConvertTab.h"
#include "video/converter/pages/VideoMediaInfoRow.h"
#include "video/converter/pages/VideoSuiteTabButton.h"
#include "video/converter/pages/VideoTabContents.h"
#include "video/converter/pages/VideoTabSection.h"
#include "video/converter/store/VideoToolModule.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kDropPrompt = BRIMORA_TEXT("Drop videos or audio (MP4, MOV, M4A, MP3, WAV)");
const QColor kWarningOrange(255, 149, 0);

ToolTheme videoTheme() { return ToolTheme::forKey(ToolThemeKey::convertVideo); }

// The default presenter captures nothing of the page, so a run can still show its toast after the
// page is destroyed.
VideoToolView::ToastPresenter sharedToast()
{
    return [](const VideoToolView::StatusBanner& banner, const QString& symbol, double seconds) {
        StudioToastOptions options;
        options.duration = seconds;
        StudioToastController::shared().show(banner.title, banner.subtitle, symbol, videoTheme(), options);
    };
}

} // namespace

VideoToolView::VideoToolView(StudioPageContext context, VideoConverterStore& store, ToastPresenter toast,
                             QWidget* parent)
    : QWidget(parent), context_(std::move(context)), store_(store), toast_(toast ? std::move(toast) : sharedToast())
{
    // The widgets are built before the connections are made, because the slots use them. build()
    // also does the first refresh itself and waits for no signal.
    build();
    connect(&store_, &VideoConverterStore::activeTabChanged, this, [this] {
        for (const auto& [tab, button] : tabButtons_)
            button->setSelected(tab == store_.activeTab());
        // The section is replaced first, since the new card is inserted right below whatever
        // section_ points to.
        rebuildSection();
        rebuildBanner();
    });
    connect(&store_.queue(), &VideoInputQueue::filesChanged, this, &VideoToolView::refreshQueue);
    connect(&store_.queue(), &VideoInputQueue::inspectedMetadataChanged, this, &VideoToolView::refreshInspection);
    connect(&store_.queue(), &VideoInputQueue::inspectionErrorChanged, this, &VideoToolView::refreshInspection);
    connect(&store_.runs(), &VideoRunState::lastStatusBannerChanged, this, &VideoToolView::rebuildBanner);
    connect(&context_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &VideoToolView::applyTexts);
    // The section's captions take the font size when they are made.
    connect(&context_.theme, &ThemeManager::themeChanged, this, [this] {
        // This label outlives theme changes, so its font has to be set again by hand.
        inspectionWarning_->setFont(studioFont(StudioTextStyle::caption, context_.theme.fontScale()));
        rebuildSection();
    });
}

VideoToolView::~VideoToolView() = default;

QString VideoToolView::durationText(double seconds)
{
    // Halves away from zero, as people round.
    const qint64 whole = std::max<qint64>(0, std::llround(seconds));
    // 59.5 rounds to 60 and gives 1:00, and a negative length gives 0:00. Minutes are not carried
    // into hours: 3725 s reads 62:05.
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

bool VideoToolView::inspectedFileLacksVideo(const VideoInputQueue& queue)
{
    // A file that could not be opened holds fallback facts only: it counts as not
    // inspected, so its run still starts and says what is wrong with it.
    return queue.inspectedMetadata() && !queue.inspectedMetadata()->hasVideo && !queue.inspectionError();
}

VideoToolView::RunContext VideoToolView::runContext() const
{
    return {store_, context_.engine, context_.l10n, toast_};
}

VideoSuiteTabButton* VideoToolView::tabButton(VideoSuiteTab tab) const
{
    for (const auto& [each, button] : tabButtons_)
        if (each == tab)
            return button;
    return nullptr;
}

void VideoToolView::build()
{
    const ToolTheme theme = videoTheme();
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(14);

    auto* tabBar = new QWidget(this);
    auto* tabFlow = new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::leading, tabBar);
    tabFlow->setContentsMargins(0, 0, 0, 0);
    for (const VideoSuiteTab tab : allVideoSuiteTabs()) {
        auto* button = new VideoSuiteTabButton(symbol(tab), theme, context_.theme, tabBar);
        button->setSelected(tab == store_.activeTab());
        connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
        tabFlow->addWidget(button);
        tabButtons_.append({tab, button});
    }
    layout_->addWidget(tabBar);

    rebuildDropZone();

    queued_ = new QueuedFilesCard(store_.queue().files(), QString(), QStringLiteral("film"), theme, context_.theme,
                                  context_.l10n, this);
    connect(queued_, &QueuedFilesCard::filesChanged, this, [this](const QList<QUrl>& files) {
        // Together with the comparison in refreshQueue this ends the echo between card and queue,
        // where setting one would otherwise set the other again.
        if (files != store_.queue().files())
            store_.queue().setFiles(files);
    });
    layout_->addWidget(queued_);

    infoRow_ = new VideoMediaInfoRow(context_.theme, context_.l10n, this);
    layout_->addWidget(infoRow_);
    inspectionWarning_ = new QLabel(this);
    inspectionWarning_->setFont(studioFont(StudioTextStyle::caption, context_.theme.fontScale()));
    inspectionWarning_->setWordWrap(true);
    QPalette warning = inspectionWarning_->palette();
    warning.setColor(QPalette::WindowText, kWarningOrange);
    inspectionWarning_->setPalette(warning);
    layout_->addWidget(inspectionWarning_);

    // The stretch stays last: sections and cards are inserted by index above it, which keeps the
    // column packed at the top.
    layout_->addStretch(1);
    // This creates the first section, so the warning label, whose position marks the place, must
    // already be in the layout. rebuildBanner has to follow, because it shows nothing while there
    // is no section.
    applyTexts();
    refreshQueue();
    refreshInspection();
    rebuildBanner();
}

void VideoToolView::applyTexts()
{
    for (const auto& [tab, button] : tabButtons_)
        button->setTitle(context_.l10n.localized(title(tab)));
    refreshQueue();
    rebuildSection();
    // The drop zone and the info row look their texts up when they are built.
    if (infoRow_ && store_.queue().inspectedMetadata())
        infoRow_->setMetadata(*store_.queue().inspectedMetadata());
}

void VideoToolView::selectTab(VideoSuiteTab tab)
{
    store_.setActiveTab(tab);
    // Called once the new tab is set, so the player is updated for that tab and not for the one
    // being left.
    store_.updatePreviewPlayer();
}

void VideoToolView::rebuildDropZone()
{
    const bool compact = !store_.queue().files().isEmpty();
    auto* zone = new DropZone(
        VideoToolModule::staticManifest().accepts, kDropPrompt, videoTheme(), compact,
        [this](const QList<QUrl>& urls) { store_.queue().addFiles(urls); }, context_.theme, context_.l10n, this);
    // Index 1 is the slot right below the tab bar.
    zone->takePlaceOf(dropZone_, *layout_, 1);
    dropZone_ = zone;
    // Remembers which form was built, so refreshQueue can tell when the zone no longer fits the
    // queue.
    dropZoneCompact_ = compact;
}

void VideoToolView::refreshQueue()
{
    if (!queued_)
        return;
    // The zone is rebuilt only when the queue turns from empty to filled or back. Adding a second
    // file leaves it alone.
    if (dropZoneCompact_ != !store_.queue().files().isEmpty())
        rebuildDropZone();
    // An edit that began in the card finds its list equal here, and the card is not filled again.
    if (queued_->files() != store_.queue().files())
        queued_->setFiles(store_.queue().files());
    queued_->setCountLabel(
        countText(context_.l10n, QStringLiteral("%n media file(s) selected"), store_.queue().files().size()));
    queued_->setVisible(!store_.queue().files().isEmpty());
}

void VideoToolView::refreshInspection()
{
    const std::optional<VideoFileMetadata>& metadata = store_.queue().inspectedMetadata();
    queued_->setSymbol(inspectedFileLacksVideo(store_.queue()) ? QStringLiteral("waveform") : QStringLiteral("film"));
    const std::optional<QString>& error = store_.queue().inspectionError();
    // A file that could not be opened has only fallback facts: its error stands in their place.
    infoRow_->setVisible(metadata.has_value() && !error);
    if (metadata)
        infoRow_->setMetadata(*metadata);
    // Without an error the text is emptied too, so an old warning does not linger in the hidden
    // label.
    inspectionWarning_->setText(error.value_or(QString()));
    inspectionWarning_->setVisible(error.has_value());
}

void VideoToolView::rebuildSection()
{
    if (!layout_)
        return;
    const VideoSuiteTab tab = store_.activeTab();
    const ToolTheme theme = videoTheme();
    auto* next = new VideoTabSection(tab, theme, context_.theme, context_.l10n, this);
    // The convert tab adds its content and run controls here; the others leave both to
    // addVideoTabContent. With no default, the compiler can point out a tab that is not handled.
    switch (tab) {
    case VideoSuiteTab::convert: {
        auto* content = new VideoConvertTab(runContext(), theme, context_.theme, next->card());
        next->content()->addWidget(content);
        next->addRunControls(content->runControls());
        break;
    }
    case VideoSuiteTab::compress:
    case VideoSuiteTab::audio:
    case VideoSuiteTab::trim:
    case VideoSuiteTab::subtitles:
    case VideoSuiteTab::gif: addVideoTabContent(*next, runContext(), theme, context_.theme); break;
    }
    // The old section is hidden at once but deleted later: the rebuild may have been set off by a
    // signal from a widget inside it, which must survive until that call returns.
    if (section_) {
        layout_->replaceWidget(section_, next);
        section_->hide();
        section_->deleteLater();
    } else {
        layout_->insertWidget(layout_->indexOf(inspectionWarning_) + 1, next);
    }
    section_ = next;
}

void VideoToolView::rebuildBanner()
{
    // The pointer is reset before the early return below, so it does not dangle when no new card
    // is made.
    if (banner_) {
        banner_->hide();
        banner_->deleteLater();
        banner_ = nullptr;
    }
    // The store keeps a banner that is not shown now, so going back to its tab brings the card
    // back. A banner without a tab shows on every tab.
    const std::optional<StatusBanner>& banner = store_.runs().lastStatusBanner();
    // A run's card belongs to the tab that started it.
    if (!banner || !section_ || (banner->tab && *banner->tab != store_.activeTab()))
        return;
    MediaStatusBannerCard::FileActions actions = resultFileActions(context_.engine);
    // Dismissing only clears the store's banner; the change signal then leads back here and
    // removes the card. As that call starts in the card, its deletion has to be deferred.
    banner_ = new MediaStatusBannerCard(
        MediaStatusBanner{banner->title, banner->subtitle, banner->isAllClean, banner->files, banner->filesLine,
                          banner->symbol},
        videoTheme(), [this] { store_.runs().setLastStatusBanner(std::nullopt); }, context_.theme, context_.l10n, this,
        std::move(actions));
    layout_->insertWidget(layout_->indexOf(section_) + 1, banner_);
}

void VideoToolView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done on every show, so a page built earlier also picks up files handed over while it was
    // hidden.
    consumeHandOver();
}

void VideoToolView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only playback stops here. Jobs that are running do not depend on the page being visible.
    store_.preview().stop();
}

void VideoToolView::consumeHandOver()
{
    // All three are read together, before anything takes them.
    const AppNavigation::ToolHandOver handOver = context_.navigation.handOver(ToolID::convertVideo);
    store_.applyNavigation(handOver.files, handOver.subtab, handOver.revision);
}
