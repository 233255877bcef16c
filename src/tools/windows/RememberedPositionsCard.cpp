/*
 * Shows the saved window rules of a WindowManager, with switches for two of its preferences and
 * chips for the applications whose prompt is muted. User input goes straight to the manager or its
 * preferences, and the card follows through their change signals. The constructor builds the fixed
 * widgets once without wording; applyTexts then fills in text, fonts and colours and ends by
 * rebuilding rows and chips. Both rebuild methods discard the old widgets and make new ones
 * instead of updating them in place.
 */
#include "tools/windows/RememberedPositionsCard.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/windows/RememberedAppRuleRow.h"
#include "tools/windows/WindowManager.h"
#include "tools/windows/WindowPageParts.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

double fontScale() { return ThemeManager::shared().fontScale(); }

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A muted application: its name and a cross that gives the prompt back.
class MutedAppChip : public QWidget {
public:
    MutedAppChip(const QString& name, QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(5);
        auto* label = new QLabel(name, this);
        // Without this QLabel would guess the format, and a name that looks like HTML would be
        // rendered as markup.
        label->setTextFormat(Qt::PlainText);
        label->setFont(studioFont(StudioTextStyle::micro, fontScale(), QFont::Medium));
        row->addWidget(label);
        // The cross is sized from the scaled micro font, so it matches the name beside it.
        const double side = studioFontSize(::baseSize(StudioTextStyle::micro), fontScale());
        cross = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), side, side + 2, this);
        cross->setToolTip(localized(QStringLiteral("Enable reminders again")));
        cross->setAccessibleName(cross->toolTip());
        row->addWidget(cross);
    }
    // A child of the chip, exposed so that rebuildMuted can connect its click; it dies with the
    // chip.
    PlainSymbolButton* cross = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // A radius of half the height makes the ends semicircles: a chip 24 px high gets a radius
        // of 12.
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, withAlpha(StudioControlColors::primaryOf(*this), 0.06));
    }
};

} // namespace

// The base class takes theme.primary before the theme is moved into theme_, as bases are
// initialised before members. The body has to use theme_, because the parameter has been moved
// from.
RememberedPositionsCard::RememberedPositionsCard(WindowManager& manager, ToolTheme theme, QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, theme.primary, 12, parent), manager_(manager), theme_(std::move(theme))
{
    setObjectName(QStringLiteral("RememberedPositionsCard"));
    auto* column = new QVBoxLayout;
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new ToolIconBadge(QStringLiteral("bookmark.fill"), theme_, 34, false, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(this);
    texts->addWidget(title_);
    description_ = new LineLimitedLabel(8, this);
    texts->addWidget(description_);
    header->addLayout(texts, 1);
    applyAll_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, theme_.primary, false}, this);
    applyAll_->setObjectName(QStringLiteral("RememberedPositions.applyAll"));
    applyAll_->setControlSize(StudioControlSize::small);
    applyAll_->setSymbol(QStringLiteral("wand.and.stars"));
    connect(applyAll_, &QAbstractButton::clicked, this, [this] { manager_.applyAllSavedLayouts(); });
    header->addWidget(applyAll_);
    autoRestore_ = new StudioSwitch(theme_.primary, this);
    autoRestore_->setObjectName(QStringLiteral("RememberedPositions.autoRestore"));
    // setChecked emits toggled as well, so applySwitches has to block it when it copies the
    // preference into the switch.
    connect(autoRestore_, &QAbstractButton::toggled, this,
            [this](bool on) { manager_.preferences().setAutoRestoreAppPositionsEnabled(on); });
    header->addWidget(autoRestore_);
    column->addLayout(header);

    column->addWidget(new WindowPageDivider(0.35, this));

    auto* promptRow = new QHBoxLayout;
    promptRow->setSpacing(8);
    promptLabel_ = new QLabel(this);
    promptRow->addWidget(promptLabel_, 1);
    prompt_ = new StudioSwitch(theme_.primary, this);
    prompt_->setObjectName(QStringLiteral("RememberedPositions.prompt"));
    connect(prompt_, &QAbstractButton::toggled, this,
            [this](bool on) { manager_.preferences().setRememberPromptEnabled(on); });
    promptRow->addWidget(prompt_);
    column->addLayout(promptRow);

    // A container of its own lets rebuildRules hide the whole list at once, along with the spacing
    // the column would give it.
    rulesBox_ = new QWidget(this);
    rulesLayout_ = new QVBoxLayout(rulesBox_);
    rulesLayout_->setContentsMargins(0, 0, 0, 0);
    rulesLayout_->setSpacing(8);
    column->addWidget(rulesBox_);

    tipRow_ = new QWidget(this);
    auto* tipLine = new QHBoxLayout(tipRow_);
    tipLine->setContentsMargins(0, 0, 0, 0);
    tipLine->setSpacing(6);
    auto* hand = new StudioSymbolView(QStringLiteral("hand.tap"), 12, tipRow_);
    hand->setTone(TextTone::secondary());
    tipLine->addWidget(hand, 0, Qt::AlignTop);
    tip_ = new LineLimitedLabel(8, tipRow_);
    tipLine->addWidget(tip_, 1);
    column->addWidget(tipRow_);

    empty_ = new LineLimitedLabel(8, this);
    empty_->setContentsMargins(0, 2, 0, 2);
    column->addWidget(empty_);

    mutedSection_ = new QWidget(this);
    auto* muted = new QVBoxLayout(mutedSection_);
    muted->setContentsMargins(0, 0, 0, 0);
    muted->setSpacing(10);
    muted->addWidget(new WindowPageDivider(0.35, mutedSection_));
    auto* mutedStack = new QVBoxLayout;
    mutedStack->setSpacing(6);
    mutedHeading_ = new QLabel(mutedSection_);
    mutedStack->addWidget(mutedHeading_);
    mutedChips_ = new QWidget(mutedSection_);
    // rebuildMuted casts this layout back to StudioFlowLayout, so a change of type here has to be
    // made there too.
    auto* flow = new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::leading, mutedChips_);
    flow->setContentsMargins(0, 0, 0, 0);
    mutedStack->addWidget(mutedChips_);
    muted->addLayout(mutedStack);
    column->addWidget(mutedSection_);

    contentLayout()->addLayout(column);

    connect(&manager_.preferences(), &WindowManagerPreferences::autoRestoreAppPositionsEnabledChanged, this,
            &RememberedPositionsCard::applySwitches);
    connect(&manager_.preferences(), &WindowManagerPreferences::rememberPromptEnabledChanged, this,
            &RememberedPositionsCard::applySwitches);
    connect(&manager_, &WindowManager::rememberedRulesChanged, this, &RememberedPositionsCard::rebuildRules);
    connect(&manager_, &WindowManager::mutedPromptAppsChanged, this, &RememberedPositionsCard::rebuildMuted);
    connect(&LocalizationCenter::shared(), &LocalizationCenter::effectiveLanguageChanged, this,
            &RememberedPositionsCard::applyTexts);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &RememberedPositionsCard::applyTexts);
    // The signals report only later changes, so the starting state is loaded by hand. applyTexts
    // also creates the first rows and chips.
    applySwitches();
    applyTexts();
}

// Copies both preferences into the switches with their signals blocked. Otherwise setChecked would
// emit toggled, and the handlers from the constructor would write the value just read back to the
// preferences.
void RememberedPositionsCard::applySwitches()
{
    const QSignalBlocker quietAuto(autoRestore_);
    const QSignalBlocker quietPrompt(prompt_);
    autoRestore_->setChecked(manager_.preferences().autoRestoreAppPositionsEnabled());
    prompt_->setChecked(manager_.preferences().rememberPromptEnabled());
}

// Replaces all rows with one per rule, in the manager's order, then shows either the list with its
// tip or the empty text. Runs on rememberedRulesChanged and from applyTexts.
void RememberedPositionsCard::rebuildRules()
{
    // A row's own button may be what changed the list: rows go once its click is done.
    for (RememberedAppRuleRow* row : std::as_const(rows_)) {
        // deleteLater leaves the row in the layout until the event loop runs again; hiding it now
        // keeps old and new rows from showing together.
        row->hide();
        row->deleteLater();
    }
    // Forgets the pointers at once, so rows() does not hand out widgets waiting for deletion.
    rows_.clear();
    for (const AppWindowRule& rule : manager_.rememberedRules()) {
        const QString id = rule.id();
        // The callbacks outlive this loop, so they capture by value. Restoring uses the rule as it
        // was when the row was built, while changing or removing passes just the id.
        RememberedAppRuleRow::Callbacks callbacks{
            .onRestore = [this, rule] { manager_.openAndApplyRule(rule, true); },
            .onSelectAction = [this, id](WindowAction action) { manager_.updateRuleAction(id, action); },
            .onRemove = [this, id] { manager_.removeRememberedRule(id); },
        };
        auto* row = new RememberedAppRuleRow(rule, theme_, std::move(callbacks), rulesBox_);
        rulesLayout_->addWidget(row);
        rows_.append(row);
    }
    const bool hasRules = !rows_.isEmpty();
    rulesBox_->setVisible(hasRules);
    tipRow_->setVisible(hasRules);
    empty_->setVisible(!hasRules);
    applyAll_->setEnabled(hasRules);
}

// Empties the flow layout and builds one chip per muted application. unmuteButtons_ is filled in
// the same loop, which keeps it in the order of the chips.
void RememberedPositionsCard::rebuildMuted()
{
    auto* flow = static_cast<StudioFlowLayout*>(mutedChips_->layout());
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* chip = item->widget()) {
            // Clicking a chip's cross can lead here through the manager's signal, so the button
            // may still be handling its click and must not be deleted yet.
            chip->hide();
            chip->deleteLater();
        }
        // The taken item belongs to the caller; deleting it frees the layout entry and not the
        // chip.
        delete item;
    }
    unmuteButtons_.clear();
    for (const IgnoredWindowMemoryApp& app : manager_.mutedPromptApps()) {
        auto* chip = new MutedAppChip(app.appName, mutedChips_);
        // Copies the id, because app is valid only during the loop while the connection lasts as
        // long as the button.
        connect(chip->cross, &QAbstractButton::clicked, this,
                [this, bundleID = app.bundleID] { manager_.unmutePromptApp(bundleID); });
        flow->addWidget(chip);
        unmuteButtons_.append(chip->cross);
    }
    mutedSection_->setVisible(!manager_.mutedPromptApps().isEmpty());
}

void RememberedPositionsCard::applyTexts()
{
    const double scale = fontScale();
    const QColor secondary = StudioControlColors::secondaryOf(*this);
    title_->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    title_->setText(localized(QStringLiteral("Remembered App Positions")));
    description_->setFont(studioFont(StudioTextStyle::caption, scale));
    description_->setTextColor(secondary);
    description_->setText(localized(QStringLiteral("Automatically restores saved window positions when apps launch. "
                                                   "Remembers separate rules for Single vs External Display setups.")));
    applyAll_->setText(localized(QStringLiteral("Apply All")));
    promptLabel_->setFont(studioFont(StudioTextStyle::caption, scale));
    promptLabel_->setText(localized(QStringLiteral("Show 5s prompt after snapping an unremembered app")));
    tip_->setFont(studioFont(StudioTextStyle::caption, scale));
    tip_->setTextColor(secondary);
    tip_->setText(localized(QStringLiteral("Tip: Double-click an app here to snap it back to its saved position.")));
    empty_->setFont(studioFont(StudioTextStyle::caption, scale));
    empty_->setTextColor(secondary);
    empty_->setText(localized(QStringLiteral("Snap or drag any app window to an edge to see a quick 5-second "
                                             "Remember prompt.")));
    // The switches are announced by the labels that describe them. This must come after the
    // setText calls above, or the names would stay in the previous language.
    autoRestore_->setAccessibleName(title_->text());
    prompt_->setAccessibleName(promptLabel_->text());
    empty_->setAccessibleName(empty_->text());
    mutedHeading_->setFont(studioFont(StudioTextStyle::micro, scale, QFont::DemiBold));
    setTextColor(mutedHeading_, secondary);
    mutedHeading_->setText(localized(QStringLiteral("Muted reminder apps")));
    // Rows and chips take the new language and size when built again.
    rebuildRules();
    rebuildMuted();
}
