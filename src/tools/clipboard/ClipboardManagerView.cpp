/*
 * Builds the clipboard history page and keeps it in step with the manager. User input goes to the
 * manager or its page state, whose change signals come back to syncHeader, syncSettings and
 * rebuildList, so widgets are redrawn from that state rather than from the click itself.
 * rebuildList throws the cards away and makes new ones through makeCard, which is why the copied
 * look and the running recognition are kept as entry ids in the view. Three timers end the copied
 * look, end the status message and move the cards' relative times on.
 */
#include "tools/clipboard/ClipboardManagerView.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/clipboard/ClipboardEntryCard.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/clipboard/ClipboardPopupRules.h"
#include "tools/clipboard/ClipboardSettingsSections.h"
#include "tools/clipboard/ClipboardToolModule.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/pages/HistorySearchField.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>

namespace {

double fontScale() { return ThemeManager::shared().fontScale(); }

QString localizedText(const QString& text) { return LocalizationCenter::shared().localized(text); }

// Characters as a reader counts them: grapheme clusters.
qint64 perceivedCharacters(const QString& text)
{
    // The finder starts at position 0 and toNextBoundary gives the next cluster's end, or -1 past
    // the last one. An "e" followed by a combining accent is two QChars but yields 2, then -1, so
    // it counts as one; empty text counts as 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

// Builds the column from top to bottom, then connects the manager's signals, then syncs once by
// hand. The sync calls come last because they use the chips, cards and layouts made before them.
ClipboardManagerView::ClipboardManagerView(ClipboardManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager), theme_(ToolTheme::forKey(ToolThemeKey::clipboardManager))
{
    setObjectName(QStringLiteral("ClipboardManagerView"));
    clearCopied_.setSingleShot(true);
    clearCopied_.setInterval(copiedLookMs);
    // Rebuilding is what removes the look, since a card is told whether it is copied only when it
    // is constructed.
    connect(&clearCopied_, &QTimer::timeout, this, [this] {
        copiedID_.reset();
        rebuildList();
    });
    clearStatus_.setSingleShot(true);
    clearStatus_.setInterval(statusLifetimeMs);
    connect(&clearStatus_, &QTimer::timeout, this, [this] { setStatus(std::nullopt); });
    // The finest step a relative time takes is a second.
    refreshWhen_.setInterval(1000);
    // Repeats, but only between showEvent and hideEvent. It updates the existing cards in place,
    // so a tick each second doesn't replace widgets under the pointer.
    connect(&refreshWhen_, &QTimer::timeout, this, [this] {
        for (ClipboardEntryCard* card : cards())
            card->refreshWhen();
    });

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(14);

    auto* history = new StudioCard(std::nullopt, std::nullopt, theme_.primary, 14, this);
    history->setObjectName(QStringLiteral("historyCard"));
    search_ = new HistorySearchField(ThemeManager::shared(), history);
    search_->setMinimumWidth(0);
    search_->setMaximumWidth(QWIDGETSIZE_MAX);
    search_->setPlaceholderText(localizedText(BRIMORA_TEXT("Search clipboard history…")));
    // The remembered query is filled in before the connection below exists, so restoring it is not
    // reported back to the page state as an edit.
    search_->setText(manager_.pageState().searchQuery());
    connect(search_, &HistorySearchField::textChanged, &manager_.pageState(), &ClipboardPageState::setSearchQuery);
    history->contentLayout()->addWidget(search_);

    auto* header = new QWidget(history);
    auto* headerFlow = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, header);
    counts_ = new CapsuleLabel(QString(), QString(), {}, header);
    counts_->setObjectName(QStringLiteral("countsBadge"));
    // Under the pointer for its tooltip, which says what the numbers count.
    counts_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    CapsuleLabel::Look look;
    const QColor primary = theme_.primary;
    // The colour is captured by value because these functions are kept in the look and run after
    // the constructor's local variable is gone.
    look.text = [primary](const QWidget&) { return primary; };
    look.fill = [primary](const QWidget&) { return withAlpha(primary, 0.14); };
    look.padding = QMarginsF(9, 5, 9, 5);
    counts_->setLook(look);
    counts_->setFont(studioFont(StudioTextStyle::caption, fontScale(), QFont::DemiBold, std::nullopt, true));
    headerFlow->addWidget(counts_);
    openPopup_ = new StudioButton(localizedText(BRIMORA_TEXT("Open Floating Popup")),
                                  StudioPrimaryButtonStyle{theme_, false}, header);
    openPopup_->setObjectName(QStringLiteral("openFloatingPopup"));
    openPopup_->setSymbol(QStringLiteral("macwindow.badge.plus"));
    // The manager is the context object although the lambda uses the view. The button belongs to
    // the view's widget tree, so the connection ends with the button as well.
    connect(openPopup_, &QAbstractButton::clicked, &manager_, [this] { manager_.popup().showPopup(); });
    headerFlow->addWidget(openPopup_);
    clear_ = new StudioButton(localizedText(BRIMORA_TEXT("Clear History")),
                              StudioSecondaryButtonStyle{false, QColor(255, 59, 48), false}, header);
    clear_->setObjectName(QStringLiteral("clearHistory"));
    clear_->setSymbol(QStringLiteral("trash"));
    connect(clear_, &QAbstractButton::clicked, &manager_, [this] { manager_.clearHistory(); });
    headerFlow->addWidget(clear_);
    history->contentLayout()->addWidget(header);

    auto* filters = new QWidget(history);
    auto* filterFlow = new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::leading, filters);
    // Chips are appended in the order of allClipboardFilters(). filterChip and syncHeader pair
    // chip and filter by index, so the two orders must stay the same.
    for (ClipboardFilter filter : allClipboardFilters()) {
        auto* chip = new StudioChipButton(localizedText(displayText(filter)), std::nullopt,
                                          filter == manager_.pageState().activeFilter(), theme_, true, filters);
        chip->setObjectName(QStringLiteral("filter.") + rawValue(filter));
        connect(chip, &QAbstractButton::clicked, &manager_, [this, filter] { manager_.pageState().setActiveFilter(filter); });
        filterFlow->addWidget(chip);
        filterChips_.append(chip);
    }
    settingsChip_ = new StudioChipButton(localizedText(BRIMORA_TEXT("Settings & Privacy")), std::nullopt,
                                         manager_.pageState().showSettings(), theme_, true, filters);
    settingsChip_->setObjectName(QStringLiteral("settingsChip"));
    connect(settingsChip_, &QAbstractButton::clicked, this, &ClipboardManagerView::toggleSettings);
    filterFlow->addWidget(settingsChip_);
    history->contentLayout()->addWidget(filters);
    column_->addWidget(history);

    settingsCard_ = new ClipboardSettingsCard(manager_, theme_, this);
    column_->addWidget(settingsCard_);

    statusCard_ = new StudioCard(std::nullopt, std::nullopt, theme_.primary, 10, this);
    statusCard_->setObjectName(QStringLiteral("statusCard"));
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    auto* sparkles = new StudioSymbolView(QStringLiteral("sparkles"), 13, statusCard_);
    sparkles->setColor(theme_.primary);
    statusRow->addWidget(sparkles);
    statusText_ = new QLabel(statusCard_);
    statusText_->setFont(studioFont(StudioTextStyle::caption, fontScale(), QFont::Medium));
    statusRow->addWidget(statusText_, 1);
    auto* dismiss = new QPushButton(localizedText(BRIMORA_TEXT("Dismiss")), statusCard_);
    dismiss->setObjectName(QStringLiteral("dismissStatus"));
    dismiss->setFlat(true);
    dismiss->setFont(studioFont(StudioTextStyle::micro, fontScale()));
    dismiss->setForegroundRole(QPalette::PlaceholderText);
    connect(dismiss, &QAbstractButton::clicked, this, [this] { setStatus(std::nullopt); });
    statusRow->addWidget(dismiss);
    statusCard_->contentLayout()->addLayout(statusRow);
    // Stays hidden until setStatus gets a message.
    statusCard_->hide();
    column_->addWidget(statusCard_);

    list_ = new QWidget(this);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(8);
    column_->addWidget(list_);

    empty_ = new StudioCard(std::nullopt, std::nullopt, theme_.primary, 32, this);
    empty_->setObjectName(QStringLiteral("emptyState"));
    emptyBadge_ = new ToolIconBadge(QStringLiteral("clipboard"), theme_, 46, false, empty_);
    empty_->contentLayout()->addWidget(emptyBadge_, 0, Qt::AlignHCenter);
    emptyTitle_ = new QLabel(empty_);
    emptyTitle_->setFont(studioFont(StudioTextStyle::cardTitle, fontScale()));
    emptyTitle_->setAlignment(Qt::AlignHCenter);
    empty_->contentLayout()->addWidget(emptyTitle_);
    emptySubtitle_ = new QLabel(empty_);
    emptySubtitle_->setFont(studioFont(StudioTextStyle::caption, fontScale()));
    emptySubtitle_->setForegroundRole(QPalette::PlaceholderText);
    emptySubtitle_->setAlignment(Qt::AlignHCenter);
    emptySubtitle_->setWordWrap(true);
    empty_->contentLayout()->addWidget(emptySubtitle_);
    column_->addWidget(empty_);
    // The stretch takes up spare height, so a short history stays at the top instead of spreading
    // over the page.
    column_->addStretch(1);

    // Shared by history, filter and search changes: each can alter which entries are listed, and
    // the header shows both the counts and the selected filter.
    auto refresh = [this] {
        syncHeader();
        rebuildList();
    };
    connect(&manager_, &ClipboardManager::historyChanged, this, refresh);
    connect(&manager_.pageState(), &ClipboardPageState::activeFilterChanged, this, refresh);
    // Typing goes from the field to the page state and returns here. The comparison keeps that
    // round trip from setting the same text on the field again, while a query changed elsewhere
    // still reaches it.
    connect(&manager_.pageState(), &ClipboardPageState::searchQueryChanged, this, [this, refresh] {
        if (search_->text() != manager_.pageState().searchQuery())
            search_->setText(manager_.pageState().searchQuery());
        refresh();
    });
    connect(&manager_.pageState(), &ClipboardPageState::showSettingsChanged, this, &ClipboardManagerView::syncSettings);
    // The signals above report only later changes, so the state as it is now has to be drawn once
    // here.
    syncHeader();
    syncSettings();
    rebuildList();
}

ClipboardManagerView::~ClipboardManagerView() = default;

ClipboardShortcutsCard* ClipboardManagerView::shortcutsCard() const { return shortcutsCard_; }

ClipboardPrivacyCard* ClipboardManagerView::privacyCard() const { return privacyCard_; }

// Worked out afresh from the manager's history, filter and query on each call; nothing is cached,
// so the result is a snapshot.
QList<ClipboardEntry> ClipboardManagerView::visibleEntries() const
{
    return ClipboardPopupRules::visibleEntries(manager_.history().entries, manager_.pageState().activeFilter(),
                                               manager_.pageState().searchQuery());
}

StudioChipButton* ClipboardManagerView::filterChip(ClipboardFilter filter) const
{
    // A filter missing from the list gives index -1, for which value() returns a null pointer
    // instead of asserting.
    return filterChips_.value(allClipboardFilters().indexOf(filter));
}

QList<ClipboardEntryCard*> ClipboardManagerView::cards() const
{
    // The layout's, in list order; replaced cards may wait for deletion.
    QList<ClipboardEntryCard*> shown;
    for (int i = 0; i < listLayout_->count(); ++i)
        if (auto* card = qobject_cast<ClipboardEntryCard*>(listLayout_->itemAt(i)->widget()))
            shown.append(card);
    return shown;
}

// Searches only the cards now in the list, so an entry hidden by the filter or the search gives
// null even though it is in the history.
ClipboardEntryCard* ClipboardManagerView::card(const QUuid& id) const
{
    for (ClipboardEntryCard* card : cards())
        if (card->entry().id == id)
            return card;
    return nullptr;
}

void ClipboardManagerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page can be shown many times; only the first start has an effect.
    manager_.start();
    // The timer stood still while the page was hidden and first fires a second from now, so the
    // times are brought up to date at once.
    for (ClipboardEntryCard* card : cards())
        card->refreshWhen();
    refreshWhen_.start();
}

void ClipboardManagerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    refreshWhen_.stop();
    // The timer is active exactly while a copied look is waiting to end, so hiding the page
    // rebuilds the list only when there is a look to remove. The status message is left alone and
    // its own timer runs on.
    if (clearCopied_.isActive()) {
        clearCopied_.stop();
        copiedID_.reset();
        rebuildList();
    }
}

// Only one id is held, so marking an entry takes the look from the previous one. Starting a
// running timer restarts it: a second copy 1000 ms after the first still gets its full 1500 ms. An
// id without a visible card is kept too, but shows nothing.
void ClipboardManagerView::markCopied(const QUuid& id)
{
    copiedID_ = id;
    clearCopied_.start();
    rebuildList();
}

void ClipboardManagerView::runOCR(const ClipboardEntry& entry)
{
    // One recognition at a time: further requests are dropped, not queued, until finishOCR clears
    // the id.
    if (runningOCRID_)
        return;
    runningOCRID_ = entry.id;
    rebuildList();
    // The result may arrive after the page has been destroyed, so the callback holds a guarded
    // pointer and does nothing once that is null.
    QPointer<ClipboardManagerView> self(this);
    manager_.recognizeText(entry, false, [self](const ClipboardManager::RecognitionResult& result) {
        if (self)
            self->finishOCR(result);
    });
}

// Takes both outcomes of runOCR. A missing result and an empty text are treated alike, as nothing
// found. For the text "Hi" with an id, that entry gets the copied look and the status reports 2
// characters.
void ClipboardManagerView::finishOCR(const std::optional<std::pair<QString, std::optional<QUuid>>>& result)
{
    runningOCRID_.reset();
    if (result && !result->first.isEmpty()) {
        std::optional<QUuid> id = result->second;
        // Without an id of its own, the text's copied look goes to the entry at the front of the
        // history; with an empty history no entry is marked.
        if (!id && !manager_.history().entries.isEmpty())
            id = manager_.history().entries.front().id;
        if (id)
            markCopied(*id);
        setStatus(countText(LocalizationCenter::shared(), BRIMORA_TEXT("Recognized %n character(s) and copied."),
                            perceivedCharacters(result->first)));
    } else {
        setStatus(localizedText(BRIMORA_TEXT("No readable text found.")));
    }
    // Needed when nothing was marked as well: the card that was being read still has its running
    // look until it is rebuilt.
    rebuildList();
    clearStatus_.start();
}

// Passing none clears the text and hides the card. It doesn't start the expiry timer, so a caller
// whose message should vanish by itself must start clearStatus_, as finishOCR does.
void ClipboardManagerView::setStatus(const std::optional<QString>& message)
{
    smartStatusMessage_ = message;
    statusText_->setText(message.value_or(QString()));
    statusCard_->setVisible(message.has_value());
}

void ClipboardManagerView::openImage(const ClipboardEntry& entry, const QString& toolID)
{
    // The tool receives the image as a file URL, not as bytes. When no file could be provided, no
    // tool is opened.
    if (const auto url = manager_.temporaryImageFileURL(entry))
        AppNavigation::shared().openTool(toolID, {*url});
}

void ClipboardManagerView::toggleSettings() { manager_.pageState().setShowSettings(!manager_.pageState().showSettings()); }

// Counts the whole history, whatever the filter and search hide. With 12 entries, 3 of them
// pinned, the badge reads 3 · 9 / 100.
void ClipboardManagerView::syncHeader()
{
    const QList<ClipboardEntry>& entries = manager_.history().entries;
    const qint64 pinned = std::ranges::count_if(entries, [](const ClipboardEntry& e) { return e.isPinned; });
    const qint64 unpinned = entries.size() - pinned;
    counts_->setText(formatText(localizedText(QStringLiteral("📌 %d · %d / %d")),
                                {pinned, unpinned, qint64(ClipboardManager::historyLimit)}));
    // The badge is terse; its tooltip, and the description screen readers add, say what the numbers count.
    const QString meaning = formatText(localizedText(BRIMORA_TEXT("%d pinned · %d recent · up to %d kept")),
                                       {pinned, unpinned, qint64(ClipboardManager::historyLimit)});
    counts_->setToolTip(meaning);
    counts_->setAccessibleDescription(meaning);
    counts_->updateGeometry();
    // Pinned entries don't count here: a history of 3 pinned entries and nothing else leaves the
    // button disabled.
    clear_->setEnabled(unpinned > 0);
    const QList<ClipboardFilter> filters = allClipboardFilters();
    for (int i = 0; i < filterChips_.size(); ++i)
        filterChips_[i]->setSelected(filters.value(i) == manager_.pageState().activeFilter());
}

// Makes the shortcuts and privacy cards when the settings open and destroys them when they close.
// Testing shortcutsCard_ as well as the flag makes a repeated call with the same state change
// nothing, so both cards must be made and deleted together.
void ClipboardManagerView::syncSettings()
{
    const bool shown = manager_.pageState().showSettings();
    settingsChip_->setSelected(shown);
    if (shown && !shortcutsCard_) {
        // The position is looked up from the settings card, which keeps both cards directly below
        // it and above the status card and the list.
        const int at = column_->indexOf(settingsCard_) + 1;
        shortcutsCard_ = new ClipboardShortcutsCard(manager_, theme_, this);
        column_->insertWidget(at, shortcutsCard_);
        // Made anew on each show, so the running applications are read then.
        privacyCard_ = new ClipboardPrivacyCard(manager_, theme_, this);
        column_->insertWidget(at + 1, privacyCard_);
    } else if (!shown && shortcutsCard_) {
        // Both members are QPointers and turn null on deletion. That lets the next opening make
        // new cards and makes the accessors return null meanwhile.
        delete shortcutsCard_;
        delete privacyCard_;
    }
}

ClipboardEntryCard* ClipboardManagerView::makeCard(const ClipboardEntry& entry)
{
    const QUuid id = entry.id;
    QPointer<ClipboardManagerView> self(this);
    // Cards are rebuilt on every change, so actions look their entry up again.
    auto withEntry = [self, id](auto action) {
        return [self, id, action] {
            if (!self)
                return;
            for (const ClipboardEntry& e : self->manager_.history().entries)
                if (e.id == id) {
                    action(*self, e);
                    return;
                }
        };
    };
    ClipboardEntryCard::Actions actions;
    // Pinning and deleting need only the id, so they go to the manager without looking the entry
    // up.
    actions.onTogglePin = [self, id] {
        if (self)
            self->manager_.togglePin(id);
    };
    actions.onDelete = [self, id] {
        if (self)
            self->manager_.remove(id);
    };
    actions.onCopy = withEntry([](ClipboardManagerView& view, const ClipboardEntry& e) {
        view.manager_.copyToClipboard(e, false);
        view.markCopied(e.id);
    });
    actions.onCopyPlain = withEntry([](ClipboardManagerView& view, const ClipboardEntry& e) {
        view.manager_.copyToClipboard(e, true);
        view.markCopied(e.id);
    });
    actions.onEditImage = withEntry(
        [](ClipboardManagerView& view, const ClipboardEntry& e) { view.openImage(e, ToolID::screenshot); });
    actions.onRemoveBgImage = withEntry(
        [](ClipboardManagerView& view, const ClipboardEntry& e) { view.openImage(e, ToolID::removeBackground); });
    actions.onOCRImage = withEntry([](ClipboardManagerView& view, const ClipboardEntry& e) { view.runOCR(e); });
    // Written out because it takes a tool id, while the callbacks made by withEntry take no
    // arguments.
    actions.onOpenImageTool = [self, id](const QString& toolID) {
        if (!self)
            return;
        for (const ClipboardEntry& e : self->manager_.history().entries)
            if (e.id == id)
                self->openImage(e, toolID);
    };
    actions.onTransformText = [self](const QString& text) {
        if (!self)
            return;
        // The transformed text becomes an entry of its own, so the copied look goes to that new id
        // and not to the card that was clicked. Without an id nothing is marked.
        if (const auto newID = self->manager_.copyText(text, false))
            self->markCopied(*newID);
    };
    actions.onOpenURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // Both looks are fixed at construction by comparing ids, so changing copiedID_ or
    // runningOCRID_ shows only after rebuildList.
    return new ClipboardEntryCard(entry, copiedID_ == entry.id, runningOCRID_ == entry.id, theme_,
                                  manager_.storage().blobsFolder(), std::move(actions), list_);
}

// Replaces all cards and then shows either the list or the empty state, never both.
void ClipboardManagerView::rebuildList()
{
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A rebuild can start inside a card's own callback, as when onCopy calls markCopied,
            // so the card must outlive this call and is deleted later. Until then it is still a
            // child of list_, and hiding it keeps it from showing among the new cards.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller; deleting it doesn't delete the widget it
        // held.
        delete item;
    }
    const QList<ClipboardEntry> visible = visibleEntries();
    for (const ClipboardEntry& entry : visible)
        listLayout_->addWidget(makeCard(entry));
    list_->setVisible(!visible.isEmpty());
    empty_->setVisible(visible.isEmpty());
    // Tests the whole history, not the visible part, to tell the two empty cases apart: with 5
    // entries and a search that matches none, the page suggests another search instead of saying
    // nothing was copied.
    const bool nothingCopied = manager_.history().entries.isEmpty();
    emptyBadge_->setSymbol(nothingCopied ? QStringLiteral("clipboard") : QStringLiteral("magnifyingglass"));
    emptyTitle_->setText(localizedText(nothingCopied ? BRIMORA_TEXT("Nothing copied yet")
                                                     : BRIMORA_TEXT("No matching clipboard items")));
    emptySubtitle_->setText(localizedText(
        nothingCopied ? BRIMORA_TEXT("Copy text, an image, or files. Your latest copies will appear here.")
                      : BRIMORA_TEXT("Try a different search term or filter.")));
}
