/*
 * Builds the clipboard page's three settings cards on top of one ClipboardManager, which must
 * outlive them. The constructors create the fixed widgets once, and the parts that change are
 * filled in afterwards from the manager's current state. User actions go to the manager or one of
 * its parts rather than straight to the labels and chips. The change signals then make a card read
 * the state again, through sync in the first card and through rebuildChips and
 * refreshCandidateApps in the privacy card.
 */
#include "tools/clipboard/ClipboardSettingsSections.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/clipboard/ClipboardShortcutSettingsView.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/icons/StudioIcons.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/pages/PlainSymbolButton.h"
#include "ui/pages/StatusColors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The scale is read at each call, and the fonts and symbol sizes below are worked out from it when
// their widget is made.
double fontScale() { return ThemeManager::shared().fontScale(); }

QString localizedText(const QString& text) { return LocalizationCenter::shared().localized(text); }

QLabel* captionLabel(const QString& text, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(studioFont(StudioTextStyle::caption, fontScale(), weight));
    // Using a palette role instead of a fixed colour lets the muted text follow a palette change
    // by itself.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The text colour is a function of the widget, so it can be taken from that widget's palette when
// asked for. The fill is one fixed colour, captured by value because the look outlives this call.
CapsuleLabel::Look capsuleLook(std::function<QColor(const QWidget&)> text, QColor fill, QMarginsF padding)
{
    CapsuleLabel::Look look;
    look.text = std::move(text);
    look.fill = [fill](const QWidget&) { return fill; };
    look.padding = padding;
    return look;
}

// A row of chips that scrolls sideways without showing a scroll bar.
QScrollArea* sidewaysScroller(QWidget* row, QWidget* parent)
{
    auto* scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row stretches to the viewport when there is room, and keeps its minimum width and
    // scrolls when there is not.
    scroller->setWidgetResizable(true);
    scroller->setWidget(row);
    // Both backgrounds are switched off so that the card shows through. This has to follow
    // setWidget, which turns on the row's background filling.
    scroller->viewport()->setAutoFillBackground(false);
    row->setAutoFillBackground(false);
    // The height is taken from the row as it is now, so the row must already hold its chips when
    // it is passed in.
    scroller->setFixedHeight(row->sizeHint().height());
    return scroller;
}

} // namespace

ClipboardSettingsCard::ClipboardSettingsCard(ClipboardManager& manager, const ToolTheme& theme, QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, theme.primary, 12, parent), manager_(manager), theme_(theme)
{
    setObjectName(QStringLiteral("ClipboardSettingsCard"));
    auto* autoClean = new QHBoxLayout;
    autoClean->setSpacing(12);
    autoClean->addWidget(new ToolIconBadge(QStringLiteral("link"), theme, 32, false, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(localizedText(BRIMORA_TEXT("Auto-clean tracking links")), this);
    title->setFont(studioFont(StudioTextStyle::rowTitle, fontScale(), QFont::DemiBold));
    auto* description = captionLabel(
        localizedText(BRIMORA_TEXT("Automatically strips ?utm_…, fbclid, gclid, si… when copying web links.")),
        QFont::Normal, this);
    description->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(description);
    // The texts get the spare width, which pushes the switch to the right edge.
    autoClean->addLayout(texts, 1);
    switch_ = new StudioSwitch(theme.primary, this);
    switch_->setObjectName(QStringLiteral("autoCleanSwitch"));
    // The visible title is a separate label, so the switch needs the name itself for screen
    // readers.
    switch_->setAccessibleName(title->text());
    // A user's toggle is written straight to the manager. The connection is live before the first
    // sync, which is one reason sync blocks the switch's signals.
    connect(switch_, &QAbstractButton::toggled, &manager_, &ClipboardManager::setAutoCleanTrackingLinks);
    autoClean->addWidget(switch_, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(autoClean);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    contentLayout()->addWidget(divider);

    auto* plainText = new QHBoxLayout;
    plainText->setSpacing(8);
    auto* symbol = new StudioSymbolView(QStringLiteral("doc.plaintext"), 12.5 * fontScale(), this);
    symbol->setColor(theme.primary);
    plainText->addWidget(symbol, 0, Qt::AlignVCenter);
    plainText->addWidget(captionLabel(localizedText(BRIMORA_TEXT("Global Plain Text Paste")), QFont::DemiBold, this));
    // The capsule starts blank; sync gives it its text and look.
    capsule_ = new CapsuleLabel(QString(), QString(), CapsuleLabel::Look{}, this);
    capsule_->setObjectName(QStringLiteral("plainTextShortcutCapsule"));
    capsule_->setFont(studioFont(StudioTextStyle::mono, fontScale(), QFont::DemiBold, std::nullopt, true));
    plainText->addWidget(capsule_, 0, Qt::AlignVCenter);
    plainText->addStretch(1);
    customize_ = new StudioButton(localizedText(BRIMORA_TEXT("Customize")),
                                  StudioSecondaryButtonStyle{false, theme.primary, false}, this);
    customize_->setObjectName(QStringLiteral("customizeButton"));
    customize_->setControlSize(StudioControlSize::small);
    // The button does not hide itself: sync does that when showSettingsChanged arrives.
    connect(customize_, &QAbstractButton::clicked, &manager_, [this] { manager_.pageState().setShowSettings(true); });
    plainText->addWidget(customize_, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(plainText);

    // Three sources share one slot. This works because sync reads everything again and does not
    // need to know what changed.
    connect(&manager_, &ClipboardManager::autoCleanTrackingLinksChanged, this, &ClipboardSettingsCard::sync);
    connect(&manager_.shortcuts(), &ClipboardShortcuts::shortcutsChanged, this, &ClipboardSettingsCard::sync);
    connect(&manager_.pageState(), &ClipboardPageState::showSettingsChanged, this, &ClipboardSettingsCard::sync);
    // The first call sets the switch position, the capsule and the button's visibility, none of
    // which is set above.
    sync();
}

void ClipboardSettingsCard::sync()
{
    {
        // Without the blocker, setChecked would emit toggled and send the value just read back to
        // the manager. The inner braces end the block right after, so that later user clicks are
        // reported again. Other listeners to toggled do not hear of this change either.
        const QSignalBlocker blocker(switch_);
        switch_->setChecked(manager_.autoCleanTrackingLinks());
    }
    const QMarginsF padding(8, 3, 8, 3);
    if (const auto combo = manager_.shortcuts().plainTextPasteShortcut()) {
        // The display string is a list of key names, so parts such as Ctrl, Shift and V are shown
        // as "Ctrl+Shift+V".
        capsule_->setText(combo->displayString().join(QLatin1Char('+')));
        // The lambda keeps its own copy of the colour and so does not depend on this card.
        const QColor primary = theme_.primary;
        capsule_->setLook(capsuleLook([primary](const QWidget&) { return primary; }, withAlpha(primary, 0.14), padding));
    } else {
        capsule_->setText(localizedText(BRIMORA_TEXT("Not set")));
        // The text colour is looked up in the capsule's palette each time it is asked for, while
        // the fill is worked out here and stays until the next sync.
        capsule_->setLook(capsuleLook([](const QWidget& w) { return w.palette().color(QPalette::PlaceholderText); },
                                      withAlpha(palette().color(QPalette::WindowText), 0.06), padding));
    }
    // "Not set" and a key combination differ in width, so the layout is told to ask for the
    // capsule's size again.
    capsule_->updateGeometry();
    customize_->setVisible(!manager_.pageState().showSettings());
}

ClipboardShortcutsCard::ClipboardShortcutsCard(ClipboardManager& manager, const ToolTheme& theme, QWidget* parent)
    : StudioCard(localizedText(BRIMORA_TEXT("Shortcuts")), QStringLiteral("command"), theme.primary, 12, parent)
{
    setObjectName(QStringLiteral("ClipboardShortcutsCard"));
    contentLayout()->setSpacing(8);
    // The nested view receives the manager and takes care of the shortcuts; this card keeps no
    // reference to the manager and has nothing to refresh.
    shortcuts_ = new ClipboardShortcutSettingsView(manager, LocalizationCenter::shared(), ThemeManager::shared(), this);
    contentLayout()->addWidget(shortcuts_);
    // The limits in this note are plain text. If ClipboardHistory::maximumEntryBytes changes from
    // 2,097,152 (2 × 1024 × 1024, the "2 MB" here), the sentence and its translations must change
    // with it.
    auto* note = captionLabel(
        localizedText(BRIMORA_TEXT("Pinned items stay until you unpin them. The history keeps up to 100 items of up to "
                                   "2 MB each; concealed data and excluded apps are never recorded.")),
        QFont::Normal, this);
    note->setWordWrap(true);
    contentLayout()->addWidget(note);
}

ClipboardPrivacyCard::ClipboardPrivacyCard(ClipboardManager& manager, const ToolTheme& theme, QWidget* parent)
    : StudioCard(localizedText(BRIMORA_TEXT("Privacy & Excluded Apps")), QStringLiteral("hand.raised.slash.fill"),
                 theme.primary, 14, parent),
      manager_(manager), theme_(theme)
{
    setObjectName(QStringLiteral("ClipboardPrivacyCard"));
    // The green is chosen for the colour scheme in force when the card is made.
    const QColor green = StatusColors::green(ThemeManager::shared().preferredColorScheme());

    auto* builtIn = new QHBoxLayout;
    builtIn->setSpacing(8);
    builtIn->addWidget(captionLabel(localizedText(BRIMORA_TEXT("Built-in protected apps:")), QFont::DemiBold, this));
    auto* protectedRow = new QWidget(this);
    auto* protectedChips = new QHBoxLayout(protectedRow);
    protectedChips->setContentsMargins(0, 0, 0, 0);
    protectedChips->setSpacing(6);
    for (const auto& [bundleID, name] : protectedPasswordManagerApps()) {
        auto* chip = new CapsuleLabel(QString(), name,
                                      capsuleLook([green](const QWidget&) { return green; }, withAlpha(green, 0.12),
                                                  QMarginsF(8, 3, 8, 3)),
                                      protectedRow);
        chip->setFont(studioFont(StudioTextStyle::micro, fontScale(), QFont::Medium));
        protectedChips->addWidget(chip);
    }
    // The trailing stretch takes up the spare width, so the chips keep their natural size at the
    // left.
    protectedChips->addStretch(1);
    builtIn->addWidget(sidewaysScroller(protectedRow, this), 1);
    contentLayout()->addLayout(builtIn);

    // The custom chips get a container of their own, so that rebuildChips can refill it and hide
    // the whole row at once.
    customRow_ = new QWidget(this);
    customChips_ = new QHBoxLayout(customRow_);
    customChips_->setContentsMargins(0, 0, 0, 0);
    customChips_->setSpacing(6);
    contentLayout()->addWidget(customRow_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    exclude_ = new QToolButton(this);
    exclude_->setObjectName(QStringLiteral("excludeRunningApp"));
    exclude_->setText(localizedText(BRIMORA_TEXT("Exclude Running App")));
    exclude_->setIcon(QIcon(QPixmap::fromImage(
        StudioIcons::image(QStringLiteral("plus.app"), 32, palette().color(QPalette::ButtonText)))));
    exclude_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exclude_->setAutoRaise(true);
    // Pressing the button opens the menu at once; the button has no action of its own.
    exclude_->setPopupMode(QToolButton::InstantPopup);
    // The button is made the menu's parent because setMenu does not take ownership.
    menu_ = new QMenu(exclude_);
    exclude_->setMenu(menu_);
    actions->addWidget(exclude_);
    browse_ = new StudioButton(localizedText(BRIMORA_TEXT("Browse App…")),
                               StudioSecondaryButtonStyle{false, QColor(59, 130, 247), false}, this);
    browse_->setObjectName(QStringLiteral("browseApp"));
    browse_->setControlSize(StudioControlSize::small);
    // window() is evaluated at the click, since the card may not be in its final window yet while
    // it is being constructed.
    connect(browse_, &QAbstractButton::clicked, this, [this] { manager_.ignoredApps().chooseAppToExclude(window()); });
    actions->addWidget(browse_);
    actions->addStretch(1);
    contentLayout()->addLayout(actions);

    // A rule change can affect both the chips and the apps still worth offering, so both are read
    // again.
    connect(&manager_.ignoredApps(), &ClipboardIgnoredApps::customIgnoredAppsChanged, this, [this] {
        rebuildChips();
        refreshCandidateApps();
    });
    rebuildChips();
    refreshCandidateApps();
}

QAbstractButton* ClipboardPrivacyCard::removeButton(const QString& bundleID) const
{
    // The search is recursive because each button sits inside its chip. It relies on the
    // "removeRule" name and the "bundleID" property that rebuildChips sets, so these must change
    // together. The chips carry the same property but are not buttons.
    for (auto* button : customRow_->findChildren<QAbstractButton*>(QStringLiteral("removeRule")))
        if (button->property("bundleID").toString() == bundleID)
            return button;
    return nullptr;
}

void ClipboardPrivacyCard::refreshCandidateApps()
{
    // The list is replaced first because rebuildMenu reads candidates_.
    candidates_ = manager_.ignoredApps().candidateRunningApps();
    rebuildMenu();
}

void ClipboardPrivacyCard::rebuildMenu()
{
    menu_->clear();
    // With no candidates the menu gets one disabled line, so opening it still tells the user
    // something.
    if (candidates_.isEmpty()) {
        menu_->addAction(localizedText(BRIMORA_TEXT("No other running apps")))->setEnabled(false);
        return;
    }
    for (const IgnoredAppRule& candidate : std::as_const(candidates_)) {
        QAction* action = menu_->addAction(candidate.appName);
        action->setData(candidate.bundleID);
        // The loop variable refers into candidates_, which the next refresh replaces, so each
        // action captures its own copy of the rule.
        connect(action, &QAction::triggered, this, [this, candidate] {
            manager_.ignoredApps().addIgnoredApp(candidate.bundleID, candidate.appName);
        });
    }
}

void ClipboardPrivacyCard::rebuildChips()
{
    while (QLayoutItem* item = customChips_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor primary = theme_.primary;
    for (const IgnoredAppRule& rule : manager_.ignoredApps().customIgnoredApps()) {
        auto* chip = new QWidget(customRow_);
        chip->setObjectName(QStringLiteral("ruleChip"));
        chip->setProperty("bundleID", rule.bundleID);
        auto* line = new QHBoxLayout(chip);
        line->setContentsMargins(9, 4, 9, 4);
        line->setSpacing(5);
        auto* name = new QLabel(rule.appName, chip);
        name->setFont(studioFont(StudioTextStyle::caption, fontScale(), QFont::Medium));
        line->addWidget(name);
        auto* remove = new PlainSymbolButton(QStringLiteral("xmark"), 9 * fontScale(), 14, chip);
        remove->setObjectName(QStringLiteral("removeRule"));
        remove->setProperty("bundleID", rule.bundleID);
        remove->setSymbolColor(palette().color(QPalette::PlaceholderText));
        // The id is copied into the handler because the rule reference ends with its loop pass.
        connect(remove, &QAbstractButton::clicked, this,
                [this, id = rule.bundleID] { manager_.ignoredApps().removeIgnoredApp(id); });
        line->addWidget(remove);
        // A plain QWidget paints its palette's Window colour only when auto-fill is on, so the
        // tint below depends on this. The chip's palette is copied and changed in that one role.
        chip->setAutoFillBackground(true);
        QPalette fill = chip->palette();
        fill.setColor(QPalette::Window, withAlpha(primary, 0.14));
        chip->setPalette(fill);
        customChips_->addWidget(chip);
    }
    // Clearing the layout removed the old stretch along with the chips, so a new one goes in after
    // the last chip.
    customChips_->addStretch(1);
    // The rule list decides the visibility, since the layout holds the stretch even when there are
    // no rules. Hiding the row also spares the card an empty gap.
    customRow_->setVisible(!manager_.ignoredApps().customIgnoredApps().isEmpty());
}
