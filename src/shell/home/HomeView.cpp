/*
 * Builds the Studio's first page once, in the constructor, and afterwards only refreshes it. Most
 * widgets start with empty texts; applyTexts(), applyTheme() and showDropFeedback() fill them,
 * first by hand and then on signals from the language, the theme and the navigation. Files come in
 * by a drop on the drop area, a drop elsewhere on the page or the picker, and all three ways end
 * in AppNavigation::routeFiles(). The tool rows open their tool through the same navigation
 * object, while the capture and clipboard tiles call their own services directly.
 */
#include "shell/home/HomeView.h"

#include "framework/ToolIDs.h"
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/AppIconImage.h"
#include "shell/home/DropFeedbackBanner.h"
#include "shell/home/FileAndFolderPicker.h"
#include "shell/home/HomePermissionCard.h"
#include "shell/home/HomeQuickStart.h"
#include "shell/home/HomeSettingsToolRow.h"
#include "shell/home/HomeToolGroups.h"
#include "shell/home/UniversalDropArea.h"
#include "ui/controls/LineLimitedLabel.h"
#include "tools/clipboard/ClipboardManager.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioControlColors.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int appIconSide = 32;
constexpr double appIconRadius = 7.5;

// The application's icon (or its drawn mark) clipped to its rounded square.
QPixmap appIconPixmap(double devicePixelRatio)
{
    // Rounded up so that a fractional ratio never leaves the pixmap a pixel short: at 1.25 the
    // side is 40 pixels, at 1.1 it is 35.2 and becomes 36.
    const int side = int(std::ceil(appIconSide * devicePixelRatio));
    QPixmap pixmap(side, side);
    // Set before the painter opens, so everything below is drawn in logical units from 0 to 32
    // whatever the pixel size.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents; without this fill the corners outside the clip would
    // show them.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, appIconSide, appIconSide);
    QPainterPath clip;
    clip.addRoundedRect(box, appIconRadius, appIconRadius);
    p.setClipPath(clip);
    p.drawImage(box, appIconImage(side));
    return pixmap;
}

bool offersFileURLs(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    // One local file is enough: a drag of a web link and a file is offered, a drag of web links
    // alone is not. The drop later hands over the whole list, not just the local part.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

QList<ToolManifest> manifestsOf(const ToolRegistry& registry)
{
    QList<ToolManifest> manifests;
    for (const auto& module : registry.modules())
        manifests.append(module->manifest());
    return manifests;
}

} // namespace

HomeView::HomeView(QWidget* parent)
    : HomeView(AppNavigation::shared(), ToolRegistry::shared(), ScreenshotShortcutController::shared(),
               ThemeManager::shared(), LocalizationCenter::shared(), parent)
{
}

HomeView::HomeView(AppNavigation& navigation, const ToolRegistry& registry, ScreenshotShortcutController& capture,
                   ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent)
    : HomeView(navigation, registry, capture, themeManager, l10n, AppLifecyclePreferences::shared(), parent)
{
}

// The other two constructors end here. The services are kept as references, so they must outlive
// the page; lifecycle is not kept, it only goes on to the permission card.
HomeView::HomeView(AppNavigation& navigation, const ToolRegistry& registry, ScreenshotShortcutController& capture,
                   ThemeManager& themeManager, LocalizationCenter& l10n, AppLifecyclePreferences& lifecycle,
                   QWidget* parent)
    : QWidget(parent)
    , navigation_(navigation)
    , registry_(registry)
    , capture_(capture)
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    setObjectName(QStringLiteral("homeView"));
    setAcceptDrops(true);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildHeader());
    rule_ = new QWidget(this);
    rule_->setFixedHeight(1);
    rule_->setAutoFillBackground(true);
    page->addWidget(rule_);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which the page relies on because the
    // horizontal scroll bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(12);
    topRow->addWidget(buildQuickStartCard(), 1);
    dropArea_ = new UniversalDropArea(themeManager_, l10n_, content);
    dropArea_->setOnDropURLs([this](const QList<QUrl>& urls) { navigation_.routeFiles(urls); });
    dropArea_->setOnClick([this] { chooseFiles(); });
    topRow->addWidget(dropArea_);
    column->addLayout(topRow);

    banner_ = new DropFeedbackBanner(themeManager_, l10n_, content);
    // Dismissal clears the message in the navigation instead of hiding the banner here: the
    // navigation owns the message, and showDropFeedback() derives the banner's visibility from it.
    connect(banner_, &DropFeedbackBanner::dismissed, &navigation_, &AppNavigation::clearDropFeedbackMessage);
    column->addWidget(banner_);

    permissionCard_ = new HomePermissionCard(lifecycle, themeManager_, l10n_, content);
    column->addWidget(permissionCard_);

    buildCategoryCards(column);
    // Takes up spare height below the last card, so the cards stay together at the top of a tall
    // window.
    column->addStretch(1);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);

    // The signals report later changes only, so each of the three methods is also run once below.
    // That must come after the whole page is built: they use the title, the rule and the banner
    // without a null check.
    connect(&navigation_, &AppNavigation::dropFeedbackMessageChanged, this, &HomeView::showDropFeedback);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &HomeView::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &HomeView::applyTheme);
    applyTexts();
    applyTheme();
    showDropFeedback();
}

HomeView::~HomeView() = default;

QWidget* HomeView::buildHeader()
{
    auto* header = new QWidget(this);
    header->setMinimumHeight(58);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 11, 20, 11);
    row->setSpacing(10);
    appIcon_ = new QLabel(header);
    appIcon_->setFixedSize(appIconSide, appIconSide);
    row->addWidget(appIcon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    title_ = new QLabel(header);
    tagline_ = new LineLimitedLabel(1, header);
    texts->addWidget(title_);
    texts->addWidget(tagline_);
    row->addLayout(texts, 1);
    return header;
}

QWidget* HomeView::buildQuickStartCard()
{
    auto* card = new StudioCard(std::nullopt, std::nullopt, ToolTheme::accent().primary, 12, themeManager_, this);
    card->setObjectName(QStringLiteral("quickStartCard"));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // Title and subtitle stay empty here, as for the other tiles; applyTexts() fills them at the
    // end of the constructor and again on a language change.
    captureTile_ = new StudioActionTile(QString(), QString(), QStringLiteral("camera.viewfinder"),
                                        ToolTheme::forKey(ToolThemeKey::screenshot), false, std::nullopt, themeManager_,
                                        card);
    // The timer's context is the capture controller, not the page, and the inner lambda captures
    // only that controller. The capture therefore still runs if the page is deleted after the
    // click, and is dropped if the controller is.
    connect(captureTile_, &QAbstractButton::clicked, this, [this] {
        // The click returns at once; the capture runs after it.
        QTimer::singleShot(0, &capture_, [capture = &capture_] {
            capture->perform(ScreenshotShortcutController::Action::captureArea, true, CaptureTimerDelay::off);
        });
    });
    tiles->addWidget(captureTile_);
    quickStartTiles_.append(captureTile_);
    // Only a tool that is there gets a tile.
    if (registry_.module(ToolID::removeBackground)) {
        // Without the tool this pointer stays null, which is why applyTexts() tests it before
        // setting texts.
        removeBackgroundTile_ = new StudioActionTile(
            QString(), QString(), QStringLiteral("person.crop.rectangle.badge.plus"),
            ToolTheme::forKey(ToolThemeKey::removeBackground), false, std::nullopt, themeManager_, card);
        connect(removeBackgroundTile_, &QAbstractButton::clicked, this,
                [this] { navigation_.openTool(ToolID::removeBackground); });
        tiles->addWidget(removeBackgroundTile_);
        quickStartTiles_.append(removeBackgroundTile_);
    }
    clipboardTile_ = new StudioActionTile(QString(), QString(), QStringLiteral("clipboard"),
                                          ToolTheme::forKey(ToolThemeKey::clipboardManager), false, std::nullopt,
                                          themeManager_, card);
    connect(clipboardTile_, &QAbstractButton::clicked, this, [] { ClipboardManager::shared().popup().togglePopup(); });
    // Made by the clipboard tool as the services start, which a plain launch
    // does after its first window: until then the tile shows the default.
    ClipboardManager::whenShared(this, [this](ClipboardManager& clipboard) {
        // The tile is made before whenShared() is called, so this callback finds it even if it
        // runs at once. The connection covers later shortcut changes; the line after it shows the
        // shortcut already set.
        connect(&clipboard.shortcuts(), &ClipboardShortcuts::shortcutsChanged, this, &HomeView::applyTexts);
        clipboardTile_->setSubtitle(clipboardTileSubtitle(clipboard.shortcuts().shortcut()));
    });
    tiles->addWidget(clipboardTile_);
    quickStartTiles_.append(clipboardTile_);
    // Titles that wrap make a tile taller; the row keeps its tiles one height.
    for (StudioActionTile* tile : quickStartTiles_)
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->contentLayout()->addLayout(tiles);
    return card;
}

// Must run after the earlier parts of the column are added, since it appends the cards at the end.
// A card keeps its category as a property, so its title can be looked up again without rebuilding
// the card.
void HomeView::buildCategoryCards(QVBoxLayout* column)
{
    for (const HomeToolGroup& group : homeToolGroups(manifestsOf(registry_))) {
        auto* card = new StudioCard(QString(), std::nullopt, ToolTheme::accent().primary, 6, themeManager_, this);
        // Stored as text that applyTexts() turns back with toolCategoryFromString(); the two
        // conversions must stay inverses or the card keeps its empty title.
        card->setProperty("category", toString(group.category));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        for (qsizetype i = 0; i < group.manifests.size(); ++i) {
            // The click handler outlives this loop and its groups, so it captures its own copy of
            // the id.
            const QString toolID = group.manifests[i].id;
            auto* row = new HomeSettingsToolRow(group.manifests[i], [this, toolID] { navigation_.openTool(toolID); },
                                                l10n_, themeManager_, card);
            // Fills the grid row by row, two to a row: tool 0 goes to row 0, column 0, and tool 3
            // to row 1, column 1.
            grid->addWidget(row, int(i / 2), int(i % 2));
        }
        // A lone last row keeps the width it would have beside a neighbour.
        if (group.manifests.size() % 2 == 1) {
            // With three tools the last one sits at row 1, column 0, and 3 / 2 = 1 puts the
            // placeholder at row 1, column 1.
            auto* placeholder = new QWidget(card);
            placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
            grid->addWidget(placeholder, int(group.manifests.size() / 2), 1);
        }
        card->contentLayout()->addLayout(grid);
        column->addWidget(card);
        categoryCards_.append(card);
    }
}

// The search is recursive, so rows are found even if the card's layout places them in an inner
// widget. A null card gives an empty list.
QList<HomeSettingsToolRow*> HomeView::rows(StudioCard* card) const
{
    return card ? card->findChildren<HomeSettingsToolRow*>() : QList<HomeSettingsToolRow*>{};
}

// Runs on construction, on a language change, when the clipboard shortcut changes and each time
// the page is shown. It sets every text anew from its English key, so repeated calls do no harm.
void HomeView::applyTexts()
{
    title_->setText(l10n_.localized(QStringLiteral("Brimora Studio")));
    tagline_->setText(l10n_.localized(QStringLiteral("Native Linux all-in-one productivity suite — 100% local & private.")));
    if (captureTile_) {
        captureTile_->setTitle(l10n_.localized(QStringLiteral("Capture Area")));
        // An action missing from the map counts as one without a shortcut.
        captureTile_->setSubtitle(captureAreaTileSubtitle(
            capture_.shortcuts().value(ScreenshotShortcutController::Action::captureArea, std::nullopt)));
    }
    if (removeBackgroundTile_) {
        removeBackgroundTile_->setTitle(l10n_.localized(QStringLiteral("Remove Background")));
        removeBackgroundTile_->setSubtitle(l10n_.localized(QStringLiteral("Vision AI 1-Click")));
    }
    if (clipboardTile_) {
        clipboardTile_->setTitle(l10n_.localized(QStringLiteral("Clipboard HUD")));
        // This can be null while the clipboard tool has not started; no shortcut is then passed
        // on. The callback in buildQuickStartCard() sets the subtitle once the manager exists.
        const ClipboardManager* clipboard = ClipboardManager::sharedIfMade();
        clipboardTile_->setSubtitle(clipboardTileSubtitle(clipboard ? clipboard->shortcuts().shortcut() : std::nullopt));
    }
    for (StudioCard* card : std::as_const(categoryCards_)) {
        const auto category = toolCategoryFromString(card->property("category").toString());
        if (category)
            card->setTitle(l10n_.localized(homeCategoryTitle(*category)));
    }
}

void HomeView::applyTheme()
{
    const double scale = themeManager_.fontScale();
    title_->setFont(studioFont(StudioTextStyle::pageTitle, scale));
    tagline_->setFont(studioFont(StudioTextStyle::body, scale));
    tagline_->setTextColor(StudioControlColors::secondaryOf(*this));
    appIcon_->setPixmap(appIconPixmap(devicePixelRatioF()));
    // Starts from the current palette and changes one role. Window is the colour that the rule's
    // automatic background fill paints, and the rule has no other drawing.
    QPalette rule = rule_->palette();
    rule.setColor(QPalette::Window, studioSeparatorColor());
    rule_->setPalette(rule);
}

// Reads the message from the navigation instead of taking it from the signal, so the constructor
// can call this too and show a message that was set before the page existed. Without a message the
// banner is hidden and its old text left alone.
void HomeView::showDropFeedback()
{
    const std::optional<QString> message = navigation_.dropFeedbackMessage();
    if (message)
        banner_->setMessage(*message);
    banner_->setVisible(message.has_value());
}

bool HomeView::handlePageDrop(const QList<QUrl>& urls) { return navigation_.routeFiles(urls); }

void HomeView::chooseFiles()
{
    // The dialog runs its own loop, in which the Studio may let this page go
    // (a tool opened from outside): nothing of the page is touched after it.
    AppNavigation& navigation = navigation_;
    // Parented to the top-level window, not to the page: the picker lives on the stack, and a page
    // deleted during exec() would otherwise delete it as a child.
    FileAndFolderPicker picker(window());
    if (picker.exec() != QDialog::Accepted)
        return;
    // An accepted dialog with nothing picked routes nothing.
    const QList<QUrl> picked = picker.pickedURLs();
    if (!picked.isEmpty())
        navigation.routeFiles(picked);
}

void HomeView::setHomeDropTargeted(bool targeted)
{
    isHomeDropTargeted_ = targeted;
    dropArea_->setPageTargeted(targeted);
}

void HomeView::dragEnterEvent(QDragEnterEvent* event)
{
    // A source that allows only a move or a link is refused, because the page always answers with
    // a copy.
    if (!offersFileURLs(event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    // Forces a copy even where the source proposes a move; after a move the source may remove the
    // user's originals.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setHomeDropTargeted(true);
}

// Repeats no check: Qt sends moves only after the enter was accepted, and the dragged data stays
// the same. The action is set again because each event arrives with its own proposal.
void HomeView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void HomeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setHomeDropTargeted(false);
    event->accept();
}

void HomeView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight must be cleared here, also when the
    // drop is refused.
    setHomeDropTargeted(false);
    // Routing comes before the answer, since its result decides it: a refused list makes the event
    // ignored, and the source learns that nothing was taken.
    const bool taken = event->mimeData() && handlePageDrop(event->mimeData()->urls());
    if (!taken) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void HomeView::showEvent(QShowEvent* event)
{
    // The shortcut may have changed while the page was away.
    applyTexts();
    // Permissions can be granted or withdrawn outside the application, so the card checks them
    // again on each show.
    permissionCard_->refreshMissingCorePermissions();
    QWidget::showEvent(event);
}
