/*
 * Probes a tool's permissions and shows a card with one row for each that is not granted. Triggers
 * such as a show event, the application becoming active, the Refresh button or a finished grant
 * request lead to refresh(), whose answer goes through apply() to rebuild the rows, set the
 * visibility and emit refreshed(). The card hides itself when nothing is missing, so it also
 * watches its parent's show events to know when to probe. Dismissing overrides whatever the probes
 * find. A table shared by all banners holds the hooks to run when accessibility is found granted.
 */
#include "ui/permissions/PermissionBanner.h"

#include "platform/linux/FileManagerReveal.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/StatusColors.h"
#include "ui/permissions/PermissionBannerRow.h"
#include "ui/permissions/PermissionRequests.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QUrl>

#include <map>

namespace {
constexpr double cornerRadius = 14;

QColor orangeOf(const QWidget& widget) { return StatusColors::orange(StudioControlColors::colorSchemeOf(widget)); }

struct AccessibilityHook {
    // Turns null when the owner is destroyed, which is how a hook lapses without being removed
    // from the table.
    QPointer<QObject> owner;
    std::function<void()> run;
};

std::map<PermissionBanner::AccessibilityDependent, AccessibilityHook>& accessibilityHooks()
{
    // The map is ordered by key, so hooks run in the order of the enumerators: moveAndResize, then
    // fileManagerCutPaste, then displays. Reordering the enum changes the order of the calls.
    static std::map<PermissionBanner::AccessibilityDependent, AccessibilityHook> hooks;
    return hooks;
}

void runAccessibilityRefreshHooks()
{
    // Copied first: a hook may set hooks of its own.
    const auto hooks = accessibilityHooks();
    for (const auto& [dependent, hook] : hooks) {
        // The copied QPointer still tracks its owner, so an owner destroyed by an earlier hook in
        // this same pass is skipped.
        if (hook.owner && hook.run)
            hook.run();
    }
}

} // namespace

PermissionBanner::PermissionBanner(QList<Permission> permissions, QWidget* parent)
    : PermissionBanner(std::move(permissions), ThemeManager::shared(), LocalizationCenter::shared(), parent)
{
}

PermissionBanner::PermissionBanner(QList<Permission> permissions, ThemeManager& themeManager,
                                   LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent)
    , permissions_(std::move(permissions))
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    setObjectName(QStringLiteral("permissionBanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* label = new QHBoxLayout;
    label->setSpacing(5);
    symbol_ = new StudioSymbolView(QStringLiteral("exclamationmark.shield.fill"), 12, this);
    label->addWidget(symbol_, 0, Qt::AlignVCenter);
    // The title wraps rather than being cut when the buttons leave it little room.
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    label->addWidget(title_, 1, Qt::AlignVCenter);
    header->addLayout(label, 1);
    header->addSpacing(8);
    auto* buttons = new QWidget(this);
    auto* flow = new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::trailing, buttons);
    const StudioSecondaryButtonStyle plain{false, ToolTheme::accent().primary, false};
    // Goes through the addresses of the members so that one loop can create and store all three
    // buttons. Their texts stay empty until applyTexts().
    for (StudioButton** button : {&refresh_, &showApp_, &dismiss_}) {
        *button = new StudioButton(QString(), plain, themeManager_, buttons);
        (*button)->setControlSize(StudioControlSize::mini);
        flow->addWidget(*button);
    }
    header->addWidget(buttons, 0, Qt::AlignVCenter);
    column->addLayout(header);

    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(10);
    column->addLayout(rowsLayout_);

    connect(refresh_, &QAbstractButton::clicked, this, &PermissionBanner::refresh);
    connect(showApp_, &QAbstractButton::clicked, this, &PermissionBanner::showApp);
    connect(dismiss_, &QAbstractButton::clicked, this, &PermissionBanner::dismiss);
    // Returning from a terminal or the desktop's settings is when a grant shows up.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The signal reaches all banners of the application; the check keeps those on pages out of
        // view from probing.
        if (state == Qt::ApplicationActive && isOnScreen())
            refresh();
    });

    // Both calls use the widgets created above, so they must stay after them.
    applyTexts();
    applyTheme();
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &PermissionBanner::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &PermissionBanner::applyTheme);

    // Nothing is known to be missing until the first probe answers.
    hide();
    // Watches the parent passed to the constructor; later parents are picked up in changeEvent().
    watchParent();
}

QString PermissionBanner::cardTitle(const QList<Permission>& missing)
{
    // One required permission is enough: camera with accessibility gives the required title,
    // camera alone the optional one. An empty list also gets the optional title, which is not seen
    // because the card is then hidden.
    if (missing.contains(Permission::accessibility) || missing.contains(Permission::screenRecording))
        return BRIMORA_TEXT("Required System Permissions");
    return BRIMORA_TEXT("Optional System Permissions");
}

QList<PermissionBannerRow*> PermissionBanner::rows() const { return rows_; }

void PermissionBanner::setReveal(FileReveal* reveal) { reveal_ = reveal; }

void PermissionBanner::setAccessibilityRefreshHook(AccessibilityDependent dependent, QObject* owner,
                                                   std::function<void()> hook)
{
    accessibilityHooks()[dependent] = AccessibilityHook{owner, std::move(hook)};
}

void PermissionBanner::refresh()
{
    if (permissions_.isEmpty()) {
        probes_.take(); // a probe still running is older than this answer
        // With nothing to probe the result is known at once, yet it still goes through apply() so
        // that refreshed() is emitted.
        apply({});
        return;
    }
    // A slower, older probe must not undo what a newer one found.
    thenIfNewest(PermissionRequests::probe(permissions_), this, probes_, [this](const PermissionStatuses& statuses) {
        QList<Permission> missing;
        for (Permission permission : permissions_) {
            // A permission the answer leaves out counts as not determined and is therefore listed
            // as missing. Walking permissions_ rather than the answer keeps the manifest order.
            if (statuses.value(permission, PermissionStatus::notDetermined) != PermissionStatus::granted)
                missing.append(permission);
        }
        apply(missing);
        // Comes after apply(), so the card is up to date when the hooks run. They run on each such
        // answer, not only when the grant is new.
        if (permissions_.contains(Permission::accessibility)
            && statuses.value(Permission::accessibility) == PermissionStatus::granted)
            runAccessibilityRefreshHooks();
    });
}

void PermissionBanner::dismiss()
{
    // Nothing in this class sets this back, so the card stays hidden for the rest of the banner's
    // life, even if a later probe finds more missing.
    dismissed_ = true;
    updateShown();
}

void PermissionBanner::showApp()
{
    // Made on first use and owned by the banner as its QObject parent, unlike one handed in
    // through setReveal().
    if (!reveal_)
        reveal_ = new FileManagerReveal(QDBusConnection::sessionBus(), {}, this);
    reveal_->showItems({QUrl::fromLocalFile(QCoreApplication::applicationFilePath())});
}

void PermissionBanner::grant(Permission permission)
{
    // The answer itself is not used: the new probes decide what the card shows.
    thenWhileAlive(PermissionRequests::request(permission, this), this, [this](bool) { refresh(); });
}

void PermissionBanner::apply(const QList<Permission>& missing)
{
    // An unchanged result keeps the existing rows and their widgets. The comparison depends on
    // order, which is stable because the list is built in the order of permissions_.
    if (missing != missing_) {
        missing_ = missing;
        rebuildRows();
        title_->setText(l10n_.localized(cardTitle(missing_)));
    }
    // Runs even when the list is unchanged, and refreshed() follows in either case, so a listener
    // can count on it after each applied answer.
    updateShown();
    Q_EMIT refreshed();
}

void PermissionBanner::rebuildRows()
{
    // Deleting a widget also takes it out of its layout; the list is cleared afterwards so that
    // rows() hands out no dangling pointers.
    for (PermissionBannerRow* row : std::as_const(rows_))
        delete row;
    rows_.clear();
    for (Permission permission : std::as_const(missing_)) {
        auto* row = new PermissionBannerRow(permission, themeManager_, l10n_, this);
        connect(row, &PermissionBannerRow::grantRequested, this, &PermissionBanner::grant);
        connect(row, &PermissionBannerRow::openSettingsRequested, this,
                [this](Permission p) { PermissionRequests::openSystemSettings(p, this); });
        rowsLayout_->addWidget(row);
        rows_.append(row);
    }
}

void PermissionBanner::updateShown()
{
    const bool shown = !missing_.isEmpty() && !dismissed_;
    // isHidden() tells whether the card itself was hidden, whatever its ancestors do. The
    // comparison therefore also holds while the page is out of view, where isVisible() would be
    // false for a card that is due to show.
    if (shown == !isHidden())
        return;
    // Showing the card because of a probe's answer is no reason to probe again.
    showingSelf_ = true;
    setVisible(shown);
    // If the parent is visible, the show event arrives inside setVisible(), so the flag can be
    // dropped here. A later show caused by the page then probes as usual.
    showingSelf_ = false;
}

bool PermissionBanner::isOnScreen() const
{
    if (dismissed_)
        return false;
    if (isVisible())
        return true;
    // A card with nothing missing is hidden although its page is in view, so the parent's
    // visibility decides. Otherwise a permission withdrawn meanwhile would go unnoticed when the
    // application becomes active.
    return parentWidget() && parentWidget()->isVisible();
}

void PermissionBanner::watchParent()
{
    if (watchedParent_ == parentWidget())
        return;
    // The filter moves along with the banner, so a former parent's show events no longer cause
    // probes.
    if (watchedParent_)
        watchedParent_->removeEventFilter(this);
    watchedParent_ = parentWidget();
    if (watchedParent_)
        watchedParent_->installEventFilter(this);
}

void PermissionBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Covers a card that is not hidden when its page appears; eventFilter() covers the hidden one.
    // The two conditions exclude each other.
    if (!showingSelf_ && !dismissed_)
        refresh();
}

bool PermissionBanner::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden card gets no show event of its own when its page comes into view.
    if (watched == watchedParent_ && event->type() == QEvent::Show && isHidden() && !dismissed_)
        refresh();
    // The filter only listens: the parent still receives its event.
    return QWidget::eventFilter(watched, event);
}

void PermissionBanner::applyTexts()
{
    // Worked out again from missing_, because the label holds only the translated text.
    title_->setText(l10n_.localized(cardTitle(missing_)));
    refresh_->setText(l10n_.localized(QStringLiteral("Refresh")));
    showApp_->setText(l10n_.localized(QStringLiteral("Show App")));
    dismiss_->setText(l10n_.localized(QStringLiteral("Dismiss")));
}

void PermissionBanner::applyTheme()
{
    const double scale = themeManager_.fontScale();
    const QFont caption = studioFont(StudioTextStyle::caption, scale, QFont::DemiBold);
    title_->setFont(caption);
    // Ties the symbol's size to the caption's line height, so both grow with the font scale.
    symbol_->setSide(QFontMetricsF(caption).height());
    const QColor orange = orangeOf(*this);
    symbol_->setColor(orange);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, orange);
    // Set on the label and not on the banner, where it would raise another PaletteChange and lead
    // back into applyTheme().
    title_->setPalette(palette);
    update();
}

void PermissionBanner::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchParent();
    // title_ is null until the constructor creates it, and symbol_ is created before it, so this
    // one check covers both widgets that applyTheme() uses.
    if (event->type() == QEvent::PaletteChange && title_)
        applyTheme();
    QWidget::changeEvent(event);
}

void PermissionBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor orange = orangeOf(*this);
    const QRectF box(rect());
    RoundedSurface::fill(painter, box, cornerRadius, {withAlpha(orange, 0.09)});
    RoundedSurface::strokeInside(painter, box, cornerRadius, withAlpha(orange, 0.32), 1);
}
