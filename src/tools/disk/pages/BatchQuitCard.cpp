/*
 * Builds the batch-quit card once and from then on only updates it from a State value. Clicks and
 * typing leave as signals and do not change state_; the owner answers through setState(), which
 * stores the new value and runs refresh(). Fixed wording is set in applyTexts(), while wording,
 * symbols and colours that depend on the state are set in refresh(), which applyTexts() also runs.
 * The constructor ends with applyTexts(), so the controls must all exist by then.
 */
#include "tools/disk/pages/BatchQuitCard.h"

#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/disk/pages/DiskPagePieces.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/HistorySearchField.h"
#include "ui/pages/PlainSymbolButton.h"
#include "ui/pages/StatusColors.h"
#include "ui/pages/TintedPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using RunningAppsPolicy::SortOrder;

// The strip that asks before a batch force quit: red-tinted, red-edged.
class ConfirmationStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The scheme is read at each paint, so the tint follows a change of scheme without a
        // stored colour. The fill is 10% red and the edge 28%.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor red = StatusColors::red(StudioControlColors::colorSchemeOf(*this));
        paintRoundedPanel(p, QRectF(rect()), 8, withAlpha(red, 0.1), withAlpha(red, 0.28));
    }
};

// Red and orange in place of the tool's colours, for the force variant of Quit All.
ToolTheme forceTheme(ColorScheme scheme)
{
    // Starts from the accent theme so that fields not set below keep its values. refresh() builds
    // this anew whenever force is on, with the scheme of that moment.
    ToolTheme theme = ToolTheme::accent();
    const QColor red = StatusColors::red(scheme);
    const QColor orange = StatusColors::orange(scheme);
    theme.primary = red;
    theme.secondary = orange;
    theme.pastelLight = withAlpha(red, 0.14);
    theme.pastelDark = orange;
    theme.badgeFill = red;
    theme.badgeIcon = Qt::white;
    return theme;
}

} // namespace

// theme.primary is read for the base class before theme is moved into theme_, as bases are
// initialised first. The body must use theme_, since the parameter has been moved from.
BatchQuitCard::BatchQuitCard(ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, theme.primary, 14, themeManager, parent)
    , theme_(std::move(theme))
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    setObjectName(QStringLiteral("batchQuit"));
    const double scale = themeManager_.fontScale();
    const ColorScheme scheme = colorScheme();
    QVBoxLayout* content = contentLayout();
    content->setSpacing(10);

    auto* buttonsBox = new QWidget(this);
    auto* buttons = new StudioFlowLayout(10, 8, StudioFlowLayout::Alignment::leading, buttonsBox);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Both quit buttons start without text because their titles hold counts, which refresh() fills
    // in. The signal carries the mode but not whether Alt is held, so the receiver has to know
    // that itself.
    quitAll_ = new StudioButton(QString(), StudioPrimaryButtonStyle{theme_, false}, themeManager_, buttonsBox);
    quitAll_->setObjectName(QStringLiteral("quitAll"));
    quitAll_->setControlSize(StudioControlSize::large);
    connect(quitAll_, &QAbstractButton::clicked, this, [this] { Q_EMIT batchQuitRequested(Mode::all); });
    buttons->addWidget(quitAll_);
    quitOthers_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager_,
                                   buttonsBox);
    quitOthers_->setObjectName(QStringLiteral("quitOthers"));
    quitOthers_->setControlSize(StudioControlSize::large);
    connect(quitOthers_, &QAbstractButton::clicked, this, [this] { Q_EMIT batchQuitRequested(Mode::others); });
    buttons->addWidget(quitOthers_);
    auto* switchBox = new QWidget(buttonsBox);
    auto* switchRow = new QHBoxLayout(switchBox);
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->setSpacing(6);
    background_ = new StudioSwitch(theme_.primary, themeManager_, switchBox);
    // clicked fires for the user's action but not for setChecked(), so refresh() can set the
    // switch without sending a request back to the owner.
    connect(background_, &QAbstractButton::clicked, this, [this](bool on) { Q_EMIT showBackgroundAppsToggled(on); });
    switchRow->addWidget(background_);
    backgroundLabel_ = DiskPagePieces::label(switchBox, studioFont(StudioTextStyle::caption, scale, QFont::Medium),
                                             StudioControlColors::primaryOf(*this));
    backgroundLabel_->setBuddy(background_);
    switchRow->addWidget(backgroundLabel_);
    buttons->addWidget(switchBox);
    content->addWidget(buttonsBox);

    strip_ = new ConfirmationStrip(this);
    strip_->setObjectName(QStringLiteral("forceQuitConfirmation"));
    auto* stripRow = new QHBoxLayout(strip_);
    stripRow->setContentsMargins(10, 8, 10, 8);
    stripRow->setSpacing(10);
    const QFont body = studioFont(StudioTextStyle::body, scale);
    auto* warning = new StudioSymbolView(QStringLiteral("exclamationmark.triangle.fill"), logicalPixelSize(body), strip_);
    warning->setColor(StatusColors::red(scheme));
    stripRow->addWidget(warning);
    stripText_ = DiskPagePieces::label(strip_, studioFont(StudioTextStyle::caption, scale, QFont::Medium),
                                       StudioControlColors::primaryOf(*this));
    stripRow->addWidget(stripText_, 1);
    confirm_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, StatusColors::red(scheme), false},
                                themeManager_, strip_);
    confirm_->setControlSize(StudioControlSize::small);
    // Reads pendingMode at the moment of the click, so one connection serves both modes, and with
    // none pending the click does nothing. The strip stays up until setState() brings a state
    // without a pending mode; the same holds after Cancel.
    connect(confirm_, &QAbstractButton::clicked, this, [this] {
        if (state_.pendingMode)
            Q_EMIT forceQuitConfirmed(*state_.pendingMode);
    });
    stripRow->addWidget(confirm_);
    cancel_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, StudioControlColors::secondaryOf(*this), false},
                               themeManager_, strip_);
    cancel_->setControlSize(StudioControlSize::small);
    connect(cancel_, &QAbstractButton::clicked, this, &BatchQuitCard::forceQuitCancelled);
    stripRow->addWidget(cancel_);
    content->addWidget(strip_);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(10);
    filter_ = new HistorySearchField(themeManager_, this);
    filter_->setMinimumWidth(120);
    // QWIDGETSIZE_MAX is Qt's value for no maximum. With the expanding policy and the stretch of
    // 1, the field takes the toolbar's spare width.
    filter_->setMaximumWidth(QWIDGETSIZE_MAX);
    filter_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(filter_, &HistorySearchField::textChanged, this, &BatchQuitCard::queryChanged);
    toolbar->addWidget(filter_, 1);
    sort_ = new QComboBox(this);
    sort_->setFixedWidth(150);
    // Each entry carries its enum value as data, so the handler and refresh() go by value instead
    // of position, and applyTexts() can name the entries later.
    for (const SortOrder order : RunningAppsPolicy::allSortOrders())
        sort_->addItem(QString(), int(order));
    // activated comes from the user's choice only, so setCurrentIndex() in refresh() is not echoed
    // as a new choice.
    connect(sort_, &QComboBox::activated, this,
            [this](int index) { Q_EMIT sortOrderChosen(SortOrder(sort_->itemData(index).toInt())); });
    toolbar->addWidget(sort_);
    hint_ = DiskPagePieces::label(this, studioFont(StudioTextStyle::caption, scale));
    toolbar->addWidget(hint_);
    content->addLayout(toolbar);
    applyTexts();
}

// Can be called again after a language change. It ends with refresh() because the quit titles and
// the confirmation text mix translated words with counts from state_.
void BatchQuitCard::applyTexts()
{
    backgroundLabel_->setText(l10n_.localized(QStringLiteral("Background Apps")));
    background_->setAccessibleName(backgroundLabel_->text());
    background_->setAccessibleName(backgroundLabel_->text());
    confirm_->setText(l10n_.localized(QStringLiteral("Force Quit")));
    cancel_->setText(l10n_.localized(QStringLiteral("Cancel")));
    filter_->setPlaceholderText(l10n_.localized(QStringLiteral("Filter running apps…")));
    filter_->lineEdit()->setAccessibleName(l10n_.localized(QStringLiteral("Filter running apps…")));
    filter_->clearButton()->setAccessibleName(l10n_.localized(QStringLiteral("Clear")));
    for (int i = 0; i < sort_->count(); ++i)
        sort_->setItemText(i, l10n_.localized(RunningAppsPolicy::toString(SortOrder(sort_->itemData(i).toInt()))));
    hint_->setText(l10n_.localized(QStringLiteral("Hold Alt to Force Quit frozen apps.")));
    refresh();
}

// Replaces the whole state, so a field left at its default counts as a real value: a State without
// pendingMode hides the strip.
void BatchQuitCard::setState(const State& state)
{
    state_ = state;
    refresh();
}

void BatchQuitCard::refresh()
{
    const ColorScheme scheme = colorScheme();
    const bool force = state_.isOptionPressed;
    // With Alt held and unprotectedCount at 5 the English title is "Force Quit All (5)". At 0 the
    // button is disabled in both variants.
    quitAll_->setText(formatText(
        l10n_.localized(force ? QStringLiteral("Force Quit All (%d)") : QStringLiteral("Quit All (%d)")),
        {qint64(state_.unprotectedCount)}));
    quitAll_->setSymbol(force ? QStringLiteral("bolt.circle.fill") : QStringLiteral("power.circle.fill"));
    quitAll_->setStyle(StudioPrimaryButtonStyle{force ? forceTheme(scheme) : theme_, false});
    quitAll_->setEnabled(state_.unprotectedCount > 0);
    quitOthers_->setText(formatText(
        l10n_.localized(force ? QStringLiteral("Force Quit Others (%d)") : QStringLiteral("Quit Others (%d)")),
        {qint64(state_.quitOthersCount)}));
    quitOthers_->setSymbol(force ? QStringLiteral("bolt.circle") : QStringLiteral("rectangle.stack.badge.minus"));
    quitOthers_->setStyle(StudioSecondaryButtonStyle{false, force ? StatusColors::red(scheme) : theme_.primary, false});
    quitOthers_->setEnabled(state_.quitOthersCount > 0);
    background_->setChecked(state_.showBackgroundApps);

    strip_->setVisible(state_.pendingMode.has_value());
    if (state_.pendingMode) {
        // The count follows the mode awaiting confirmation: with 5 unprotected apps and a
        // quitOthersCount of 4, a pending Mode::others asks about 4. Without a pending mode the
        // old text can stay, as the strip is hidden.
        const int count = *state_.pendingMode == Mode::others ? state_.quitOthersCount : state_.unprotectedCount;
        stripText_->setText(
            countText(l10n_, BRIMORA_TEXT("Force quit %n app(s)? Unsaved work may be lost."), qint64(count)));
    }
    // findData() gives -1 for an order that has no entry, and the selection then stays as it was.
    const int index = sort_->findData(int(state_.sortOrder));
    if (index >= 0 && sort_->currentIndex() != index)
        sort_->setCurrentIndex(index);
    DiskPagePieces::setLabelColor(hint_, force ? StatusColors::red(scheme) : StudioControlColors::secondaryOf(*this));
}
