/*
 * Builds the page that shows and switches the tracking of cut files, and keeps it in step with the
 * service. The translatable labels are created empty; applyTexts fills them and ends in
 * applyState, which derives the status line, dot, switch and polling from the service. The switch
 * writes to the service, whose changed signal leads back to applyState. Showing the page,
 * activating the application and the poll timer all go through refresh, which hands the probed
 * grant to the service, and any change returns by that same signal.
 */
#include "tools/filemanager/FileManagerCutPasteView.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/filemanager/FileManagerCutPaste.h"
#include "tools/filemanager/FileManagerToolModule.h"
#include "ui/controls/KeycapBadge.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/StatusColors.h"
#include "ui/permissions/PermissionRequests.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One workflow card. Title and detail hold the English source text, which applyTexts translates;
// with keys empty the card shows the symbol instead of key caps.
struct Step {
    const char* number;
    const char* symbol;
    QString title;
    QString detail;
    QStringList keys;
};

QList<Step> steps()
{
    return {
        {"01", "scissors", BRIMORA_TEXT("Select & Cut"),
         BRIMORA_TEXT("Select files in the file manager and press Ctrl+X to mark them for moving."),
         {QStringLiteral("Ctrl"), QStringLiteral("X")}},
        {"02", "folder.badge.plus", BRIMORA_TEXT("Pick Destination"),
         BRIMORA_TEXT("Open or switch to the target folder in the file manager where they belong."),
         {}},
        {"03", "arrow.right.doc.on.clipboard", BRIMORA_TEXT("Paste to Move"),
         BRIMORA_TEXT("Press Ctrl+V in the destination folder to move files cleanly."),
         {QStringLiteral("Ctrl"), QStringLiteral("V")}},
    };
}

// The status dot: a filled circle with a soft glow of its colour.
class StatusDot : public QWidget {
public:
    // The glow of radius 7 is 14 across, which leaves one pixel on each side for its smoothed
    // edge.
    explicit StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }
    void setColor(const QColor& color)
    {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor glow = color_;
        // About 0.23 opacity. The glow is painted first, so the solid dot covers its middle and
        // only a ring of 3 pixels shows.
        glow.setAlphaF(0.65 * 0.35);
        painter.setBrush(glow);
        painter.drawEllipse(QRectF(rect()).center(), 7, 7);
        painter.setBrush(color_);
        painter.drawEllipse(QRectF(rect()).center(), 4, 4);
    }

private:
    QColor color_;
};

QLabel* textLabel(QWidget* parent, StudioTextStyle style, double scale, bool secondary,
                  std::optional<QFont::Weight> weight = {})
{
    auto* label = new QLabel(parent);
    label->setFont(studioFont(style, scale, weight));
    label->setWordWrap(true);
    // A palette role rather than a fixed colour, so the text follows a palette change by itself.
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

// The first matching case wins, so a later condition counts only when the earlier ones are
// settled: enabled without an active tap asks for the permission even if a cut is pending. The
// text is returned untranslated, and applyState localizes it.
FileManagerStatus fileManagerStatus(bool enabled, bool tapActive, bool cutPending)
{
    using Dot = FileManagerStatus::Dot;
    if (!enabled)
        return {Dot::secondary, BRIMORA_TEXT("Paused — Ctrl+X / Ctrl+V in the file manager still move files; cuts are "
                                             "not tracked or expired.")};
    if (!tapActive)
        return {Dot::orange, BRIMORA_TEXT("Accessibility permission required — grant permission above to track "
                                          "Ctrl+X / Ctrl+V.")};
    if (cutPending)
        return {Dot::orange, BRIMORA_TEXT("Cut pending — press Ctrl+V in the file manager to move.")};
    return {Dot::green, BRIMORA_TEXT("Ready in background; a cut left for 5 minutes becomes a copy.")};
}

FileManagerCutPasteView::FileManagerCutPasteView(StudioPageContext context, FileManagerCutPaste& service, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), service_(service)
{
    poll_ = new QTimer(this);
    poll_->setInterval(pollIntervalMs);
    connect(poll_, &QTimer::timeout, this, &FileManagerCutPasteView::pollTick);
    // Must run before the connections and applyTexts, since the slots use the labels, switch and
    // dot it creates without checking them for null.
    build();
    connect(&service_, &FileManagerCutPaste::changed, this, &FileManagerCutPasteView::applyState);
    connect(&context_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &FileManagerCutPasteView::applyTexts);
    connect(&context_.theme, &ThemeManager::themeChanged, this, &FileManagerCutPasteView::applyState);
    // Someone who granted the permission in another window sees it take effect on return, even
    // after the polling has used up its tries. A hidden page skips this, because showEvent
    // refreshes it anyway.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            refresh();
    });
    applyTexts();
}

FileManagerCutPasteView::~FileManagerCutPasteView() = default;

void FileManagerCutPasteView::build()
{
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::fileManagerCutPaste);
    const double scale = context_.theme.fontScale();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto* header = new StudioCard(std::nullopt, std::nullopt, theme.primary, 16, context_.theme, this);
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(12);
    headerRow->addWidget(new ToolIconBadge(QStringLiteral("scissors"), theme, 40, false, context_.theme, header));
    auto* headerColumn = new QVBoxLayout;
    headerColumn->setSpacing(5);
    title_ = textLabel(header, StudioTextStyle::cardTitle, scale, false);
    headerColumn->addWidget(title_);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(7);
    auto* dot = new StatusDot(header);
    // Kept as a plain QWidget because StatusDot is known only in this source file; applyState
    // casts it back, so nothing else may be stored here.
    dot_ = dot;
    statusRow->addWidget(dot, 0, Qt::AlignVCenter);
    status_ = textLabel(header, StudioTextStyle::caption, scale, true);
    statusRow->addWidget(status_, 1);
    headerColumn->addLayout(statusRow);
    headerRow->addLayout(headerColumn, 1);
    switch_ = new StudioSwitch(theme.primary, header);
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        // Acts only on a real difference, so a toggle that merely repeats the service's state
        // neither writes the setting nor restarts the tap.
        if (on != service_.isEnabled())
            service_.setEnabled(on);
    });
    headerRow->addWidget(switch_, 0, Qt::AlignVCenter);
    header->contentLayout()->addLayout(headerRow);
    layout->addWidget(header);

    auto* stepRow = new QHBoxLayout;
    stepRow->setSpacing(12);
    for (const Step& step : steps()) {
        auto* card = new StudioCard(std::nullopt, std::nullopt, theme.primary, 14, context_.theme, this);
        card->setMinimumHeight(106);
        auto* top = new QHBoxLayout;
        auto* number = textLabel(card, StudioTextStyle::micro, scale, false, QFont::Bold);
        number->setText(QString::fromLatin1(step.number));
        number->setWordWrap(false);
        number->setContentsMargins(7, 3, 7, 3);
        // The tint is the theme's primary colour at alpha 36 of 255, about 14 percent: a primary
        // of 59, 130, 247 gives rgba(59, 130, 247, 36).
        number->setStyleSheet(QStringLiteral("color: %1; border-radius: 8px; background: rgba(%2, %3, %4, 36);")
                                  .arg(theme.primary.name())
                                  .arg(theme.primary.red())
                                  .arg(theme.primary.green())
                                  .arg(theme.primary.blue()));
        top->addWidget(number);
        top->addStretch(1);
        // Steps 01 and 03 show their key caps; 02 has no keys and shows its folder symbol.
        if (!step.keys.isEmpty())
            top->addWidget(new KeycapBadge(step.keys, context_.theme, card));
        else
        {
            auto* symbol = new StudioSymbolView(QString::fromLatin1(step.symbol), 15, card);
            symbol->setColor(theme.primary);
            top->addWidget(symbol);
        }
        card->contentLayout()->addLayout(top);
        auto* title = textLabel(card, StudioTextStyle::rowTitle, scale, false, QFont::DemiBold);
        auto* detail = textLabel(card, StudioTextStyle::caption, scale, true);
        card->contentLayout()->addWidget(title);
        card->contentLayout()->addWidget(detail);
        // Takes up the spare height, so the texts stay at the top when a neighbouring card is
        // taller.
        card->contentLayout()->addStretch(1);
        // The labels are still empty here. Keeping them next to their source texts lets applyTexts
        // fill them again after each language change without rebuilding the cards.
        steps_.append({title, detail, step.title, step.detail});
        stepRow->addWidget(card, 1);
    }
    layout->addLayout(stepRow);

    auto* noteCard = new StudioCard(std::nullopt, std::nullopt, theme.primary, 12, context_.theme, this);
    auto* noteRow = new QHBoxLayout;
    noteRow->setSpacing(8);
    auto* cursor = new StudioSymbolView(QStringLiteral("character.cursor.ibeam"), 14, noteCard);
    cursor->setColor(theme.primary);
    noteRow->addWidget(cursor);
    note_ = textLabel(noteCard, StudioTextStyle::caption, scale, true);
    noteRow->addWidget(note_, 1);
    noteCard->contentLayout()->addLayout(noteRow);
    layout->addWidget(noteCard);
    layout->addStretch(1);
}

FileManagerStatus FileManagerCutPasteView::status() const
{
    return fileManagerStatus(service_.isEnabled(), service_.isTapActive(), service_.cutPending());
}

void FileManagerCutPasteView::applyTexts()
{
    LocalizationCenter& l10n = context_.l10n;
    title_->setText(l10n.localized(BRIMORA_TEXT("Track Cut & Paste (Ctrl+X / Ctrl+V) in the file manager")));
    // Read back from the title, so it has to follow the line that translates it.
    switch_->setAccessibleName(title_->text());
    for (const StepTexts& step : steps_) {
        step.title->setText(l10n.localized(step.titleText));
        step.detail->setText(l10n.localized(step.detailText));
    }
    note_->setText(l10n.localized(
        BRIMORA_TEXT("While renaming a file or typing in Search, Ctrl+X and Ctrl+V edit text as usual.")));
    // The status line is translated too, and its text depends on the service's state.
    applyState();
}

void FileManagerCutPasteView::applyState()
{
    const FileManagerStatus now = status();
    status_->setText(context_.l10n.localized(now.text));
    const ColorScheme scheme = context_.theme.preferredColorScheme();
    // Stays in use for the secondary dot, the paused state; the other two states replace it with a
    // colour for the current scheme.
    QColor color = palette().color(QPalette::PlaceholderText);
    if (now.dot == FileManagerStatus::Dot::orange)
        color = StatusColors::orange(scheme);
    else if (now.dot == FileManagerStatus::Dot::green)
        color = StatusColors::green(scheme);
    static_cast<StatusDot*>(dot_)->setColor(color);
    {
        // Without the block, setChecked would emit toggled and run the handler meant for the
        // user's clicks.
        const QSignalBlocker block(switch_);
        switch_->setChecked(service_.isEnabled());
    }
    // Poll while a grant is missing; a change of the wanted state starts the count afresh.
    const bool wanted = service_.isEnabled() && !service_.isTapActive();
    // Only a flip of the wanted state touches the timer. Otherwise each theme or language change
    // during the wait would grant another 20 tries, and after the last try the timer would start
    // again.
    if (wanted != pollingWanted_) {
        pollingWanted_ = wanted;
        polls_ = 0;
        if (wanted)
            poll_->start();
        else
            poll_->stop();
    }
}

void FileManagerCutPasteView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void FileManagerCutPasteView::refresh()
{
    // Probes from showing, activation and polling can overlap. Only the newest answer counts, so
    // an older denial can't undo a grant seen later.
    thenIfNewest(PermissionRequests::probe({Permission::accessibility}), this, probes_,
                 [this](const PermissionStatuses& statuses) {
                     service_.refreshTapState(statuses.value(Permission::accessibility) == PermissionStatus::granted);
                 });
}

void FileManagerCutPasteView::pollTick()
{
    // The twentieth tick stops the timer but still refreshes, so the last check comes about 30 s
    // after the start. pollingWanted_ stays true, which keeps applyState from starting over until
    // the wanted state changes.
    if (++polls_ >= maxPolls)
        poll_->stop();
    refresh();
}
