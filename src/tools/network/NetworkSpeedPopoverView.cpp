/*
 * Builds the popover's widgets once and refills them from the monitor whenever the monitor, the
 * theme or the language signals a change. The build functions set the member pointers that
 * applyFonts() and render() dereference, so they and the creation of details_ have to come first.
 * applyFonts() also fixes the window's width, and render() ends in fitHeight(), which derives the
 * height from that width; fonts therefore go before rendering. showBelow() stores the anchor
 * rectangle, which mousePressEvent() later uses to recognise a press on the tray icon.
 */
#include "tools/network/NetworkSpeedPopoverView.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/network/NetworkFormatting.h"
#include "tools/network/NetworkPopoverDetails.h"
#include "tools/network/NetworkPopoverPieces.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

// The monitor, theme and localization objects are held by reference and not owned, so they must
// outlive the view. The connections use this as their context and end with it.
NetworkSpeedPopoverView::NetworkSpeedPopoverView(NetworkSpeedMonitorController& monitor, ThemeManager& theme,
                                                 LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), monitor_(monitor), theme_(theme), l10n_(l10n)
{
    setObjectName(QStringLiteral("NetworkSpeedPopover"));
    // Closing only hides the window: the same object, with its widgets and connections, can be
    // shown again through showBelow().
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(10);
    stack->addWidget(buildHeader());
    stack->addWidget(buildTiles());
    stack->addWidget(buildHistory());
    stack->addWidget(buildSession());
    // Receives the outer layout itself and comes after the four sections, so whatever it appends
    // lands below them.
    details_ = new NetworkPopoverDetails(monitor_, theme_, l10n_, this, stack);

    connect(&monitor_, &NetworkSpeedMonitorController::publishedChanged, this, &NetworkSpeedPopoverView::render);
    connect(&monitor_, &NetworkSpeedMonitorController::settingsChanged, this, &NetworkSpeedPopoverView::render);
    // Fonts and width first: render() measures the height at its end and would otherwise do so
    // with the old text size.
    connect(&theme_, &ThemeManager::themeChanged, this, [this] {
        applyFonts();
        render();
    });
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &NetworkSpeedPopoverView::render);
    applyFonts();
    render();
}

int NetworkSpeedPopoverView::popoverWidth(AppFontSize size)
{
    switch (size) {
    case AppFontSize::small: return int(std::lround(324 * 0.96));
    case AppFontSize::medium: return 324;
    case AppFontSize::large: return int(std::lround(324 * 1.09));
    }
    // Reached only by a value outside the three enumerators. With no default case in the switch, a
    // compiler can still warn when a new size is added.
    return 324;
}

QWidget* NetworkSpeedPopoverView::buildHeader()
{
    auto* header = new QWidget(this);
    QHBoxLayout* layout = networkRow(8);
    header->setLayout(layout);
    statusDot_ = new NetworkDot(8, header);
    title_ = new LineLimitedLabel(1, header);
    title_->setObjectName(QStringLiteral("networkTitle"));
    // As wide as its text, shrinking (with an ellipsis) before the badge and the button do.
    title_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    vpnBadge_ = new NetworkVPNBadge(header);
    hideButton_ = new PlainSymbolButton(QStringLiteral("eye.slash"), 12, 18, header);
    hideButton_->setObjectName(QStringLiteral("hideFromTray"));
    // Switches the monitor itself off; the popover does not close itself here.
    connect(hideButton_, &PlainSymbolButton::clicked, this, [this] { monitor_.setEnabled(false); });
    layout->addWidget(statusDot_);
    layout->addWidget(title_);
    layout->addWidget(vpnBadge_);
    // The stretch takes up the spare width, which keeps the title and badge at the left and the
    // hide button at the right edge.
    layout->addStretch(1);
    layout->addWidget(hideButton_);
    return header;
}

QWidget* NetworkSpeedPopoverView::buildTiles()
{
    auto* tiles = new QWidget(this);
    QHBoxLayout* layout = networkRow(8);
    tiles->setLayout(layout);
    uploadTile_ = new NetworkRateTile(tiles);
    downloadTile_ = new NetworkRateTile(tiles);
    // Equal stretch factors share the row evenly between the tiles, as far as their minimum widths
    // allow, so a longer rate text does not push the other aside.
    layout->addWidget(uploadTile_, 1);
    layout->addWidget(downloadTile_, 1);
    return tiles;
}

QWidget* NetworkSpeedPopoverView::buildHistory()
{
    auto* card = new NetworkSectionCard(this);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    QHBoxLayout* caption = networkRow(6);
    historyCaption_ = new QLabel(card);
    legend_ = new QLabel(card);
    legend_->setObjectName(QStringLiteral("networkLegend"));
    caption->addWidget(historyCaption_);
    caption->addStretch(1);
    caption->addWidget(legend_);
    layout->addLayout(caption);
    sparkline_ = new NetworkSparklineView(card);
    layout->addWidget(sparkline_);
    return card;
}

QWidget* NetworkSpeedPopoverView::buildSession()
{
    auto* card = new NetworkSectionCard(this);
    QHBoxLayout* layout = networkRow(8);
    layout->setContentsMargins(10, 8, 10, 8);
    card->setLayout(layout);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    sessionCaption_ = new QLabel(card);
    column->addWidget(sessionCaption_);
    QHBoxLayout* totals = networkRow(10);
    // Takes the pointers by reference because it assigns the member fields themselves: each call
    // creates one dot and its label and stores them for render() to fill.
    const auto item = [&](NetworkDot*& dot, QLabel*& text) {
        QHBoxLayout* pair = networkRow(4);
        dot = new NetworkDot(6, card);
        text = new QLabel(card);
        pair->addWidget(dot);
        pair->addWidget(text);
        totals->addLayout(pair);
    };
    item(txDot_, txTotal_);
    item(rxDot_, rxTotal_);
    column->addLayout(totals);
    layout->addLayout(column);
    layout->addStretch(1);
    // The caption is empty until render() supplies the localized word, as with the other texts
    // here.
    resetButton_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                    theme_, card);
    resetButton_->setObjectName(QStringLiteral("resetSession"));
    resetButton_->setControlSize(StudioControlSize::mini);
    // Goes straight to the controller. Nothing is refreshed locally, so the totals on show change
    // with the next render().
    connect(resetButton_, &StudioButton::clicked, &monitor_, &NetworkSpeedMonitorController::resetSession);
    layout->addWidget(resetButton_);
    return card;
}

void NetworkSpeedPopoverView::applyFonts()
{
    const double scale = theme_.fontScale();
    title_->setFont(studioFont(StudioTextStyle::cardTitle, scale));
    vpnBadge_->setFont(studioFont(StudioTextStyle::micro, scale, QFont::Bold));
    // The symbol's side is the pixel size of the caption font, so the icon grows and shrinks with
    // the text.
    hideButton_->setSymbolSide(logicalPixelSize(studioFont(StudioTextStyle::caption, scale)));
    const QFont captionBold = studioFont(StudioTextStyle::caption, scale, QFont::DemiBold);
    historyCaption_->setFont(captionBold);
    sessionCaption_->setFont(captionBold);
    legend_->setFont(studioFont(StudioTextStyle::caption, scale));
    const QFont mono = studioFont(StudioTextStyle::mono, scale, QFont::DemiBold, std::nullopt, true);
    txTotal_->setFont(mono);
    rxTotal_->setFont(mono);
    details_->applyFonts();
    // Has to be in place before fitHeight() reads width(), because the number of wrapped lines,
    // and so the height, depends on it.
    setFixedWidth(popoverWidth(theme_.fontSize()));
}

// Rewrites the texts, colours and graph from the monitor's current state without comparing old
// values, so it can run at any time after construction, even while the popover is hidden.
void NetworkSpeedPopoverView::render()
{
    const bool dark = theme_.preferredColorScheme() == ColorScheme::dark;
    // One pair of colours serves the tiles, the graph and the session dots, so upload and download
    // look the same throughout. The tray text takes its colours from the same function.
    const auto [uploadColor, downloadColor] = statusColors(monitor_.colorTheme(), dark);
    const QString separator = networkDecimalSeparator(l10n_);
    const QColor secondary = StudioControlColors::secondaryOf(*this);

    // Offline, the dot turns to the secondary text colour at half opacity, and the title below
    // changes from the interface label to a localized word.
    statusDot_->setColor(monitor_.isOnline() ? networkGreen() : withAlpha(secondary, 0.5));
    title_->setText(monitor_.isOnline() ? monitor_.interfaceLabel() : l10n_.localized(QStringLiteral("Offline")));
    // Independent of the online state: the badge follows the monitor's VPN flag alone.
    vpnBadge_->setVisible(monitor_.isVPNActive());
    hideButton_->setToolTip(l10n_.localized(QStringLiteral("Hide from Tray")));

    const double scale = theme_.fontScale();
    uploadTile_->set(l10n_.localized(QStringLiteral("Upload")),
                     formatNetworkRate(monitor_.uploadBps(), monitor_.unit(), separator), uploadColor, scale);
    downloadTile_->set(l10n_.localized(QStringLiteral("Download")),
                       formatNetworkRate(monitor_.downloadBps(), monitor_.unit(), separator), downloadColor, scale);

    historyCaption_->setText(l10n_.localized(QStringLiteral("Last 60 Seconds")));
    // The letter case carries the meaning: a small b stands for bits and a capital B for bytes,
    // matching the unit passed to the rate formatter above.
    legend_->setText(l10n_.localized(monitor_.unit() == NetworkSpeedUnit::bitsPerSecond ? QStringLiteral("Kb/s, Mb/s")
                                                                                        : QStringLiteral("KB/s, MB/s")));
    sparkline_->set(monitor_.uploadHistory(), monitor_.downloadHistory(), uploadColor, downloadColor);

    sessionCaption_->setText(l10n_.localized(QStringLiteral("Session Usage")));
    txDot_->setColor(uploadColor);
    rxDot_->setColor(downloadColor);
    txTotal_->setText(formatNetworkByteCount(monitor_.sessionTxBytes(), separator));
    rxTotal_->setText(formatNetworkByteCount(monitor_.sessionRxBytes(), separator));
    resetButton_->setText(l10n_.localized(QStringLiteral("Reset")));
    // Set again on each render because the secondary colour was read from the current palette
    // above and may differ after a theme change.
    for (QLabel* label : {historyCaption_, legend_, sessionCaption_})
        setNetworkTextColor(label, secondary);
    // Comes before fitHeight() so that rows it shows, hides or rewraps are counted in the new
    // height.
    details_->render();
    fitHeight();
}

void NetworkSpeedPopoverView::fitHeight()
{
    // The wrapped notes take as many lines as the fixed width leaves them;
    // the window's own size hint does not count those lines.
    QLayout* column = layout();
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width())
                                                   : column->totalSizeHint().height();
    // Keeps the present width and changes only the height, which never drops under the widget's
    // minimum.
    resize(width(), std::max(height, minimumHeight()));
}

// The height is settled first, since both the choice between below and above and the clamping need
// the final size.
void NetworkSpeedPopoverView::showBelow(const QRect& anchor)
{
    anchor_ = anchor;
    fitHeight();
    // The anchor's centre decides the screen. If it lies on none, the primary screen is used, and
    // with no screen at all a 1920 by 1080 rectangle stands in.
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QRect full = screen ? screen->geometry() : available;
    const QSize size = this->size();
    int x = anchor.center().x() - size.width() / 2;
    // QRect::right() is the last column inside, hence the + 1. On a 1920 wide screen starting at
    // 0, a 324 wide popover centred on 1900 would start at 1738 and is moved to 1596. The inner
    // max keeps the upper bound from falling under the lower one, which std::clamp does not allow,
    // when the popover is wider than the screen.
    x = std::clamp(x, full.left(), std::max(full.left(), full.right() + 1 - size.width()));
    int y = anchor.bottom() + 1 + 4;
    // Flips above the anchor with the same gap of 4. With 1080 rows, an anchor on rows 1050 to
    // 1073 and a height of 500, y starts at 1078, does not fit and becomes 546.
    if (y + size.height() > full.bottom() + 1)
        y = anchor.top() - 4 - size.height();
    // Applied last: a popover too tall for either place keeps its top edge on the screen and runs
    // over at the bottom.
    y = std::max(y, full.top());
    move(x, y);
    show();
    activateWindow();
}

QString NetworkSpeedPopoverView::titleText() const { return title_->text(); }
// isHidden() gives the badge's own state. isVisible() would also be false whenever the popover
// itself is not on screen.
bool NetworkSpeedPopoverView::showsVPNBadge() const { return !vpnBadge_->isHidden(); }
QString NetworkSpeedPopoverView::uploadText() const { return uploadTile_->value(); }
QString NetworkSpeedPopoverView::downloadText() const { return downloadTile_->value(); }
QString NetworkSpeedPopoverView::sessionTxText() const { return txTotal_->text(); }
QString NetworkSpeedPopoverView::sessionRxText() const { return rxTotal_->text(); }
QString NetworkSpeedPopoverView::legendText() const { return legend_->text(); }

bool NetworkSpeedPopoverView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A text that changes its line count asks for a new layout: the height follows.
    if (event->type() == QEvent::LayoutRequest)
        fitHeight();
    return handled;
}

// Signals only a close that went through; if the event was ignored, the window stays open and
// closed() is not emitted.
void NetworkSpeedPopoverView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

// The press position is checked in local coordinates against the popover and in global ones
// against the anchor, which is a screen rectangle. The attribute is set before the base handler
// because that handler closes a popup on an outside press. Qt clears it with each new mouse event,
// so it must be set per press.
void NetworkSpeedPopoverView::mousePressEvent(QMouseEvent* event)
{
    // A press on the tray icon closes the popover; replayed to the icon it would open it again.
    if (!rect().contains(event->position().toPoint()) && anchor_.contains(event->globalPosition().toPoint()))
        setAttribute(Qt::WA_NoMouseReplay);
    QWidget::mousePressEvent(event);
}
