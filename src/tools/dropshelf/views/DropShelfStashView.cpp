/*
 * Shows the stashed files with their drag sources, remove buttons and batch actions. The view does
 * not edit the file list itself: clicks call the controller's stash or placement, and the stash's
 * stashStateChanged signal leads back to rebuild(), which replaces the content widget as a whole.
 * The helpers header(), dragAllRow() and fileRow() build the parts and record some of them in
 * members, so they depend on rebuild() having checked the controller, created content_ and reset
 * the lists first. Drags report their start and end to the controller's drag watcher.
 */
#include "tools/dropshelf/views/DropShelfStashView.h"

#include "framework/ByteCountFormatter.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "tools/dropshelf/DropShelfAction.h"
#include "tools/dropshelf/views/CoveringSource.h"
#include "tools/dropshelf/views/PixmapView.h"
#include "tools/dropshelf/views/ShelfBox.h"
#include "tools/dropshelf/views/ShelfViewStyle.h"
#include "tools/dropshelf/views/StashSymbol.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using ShelfViewStyle::appDefaultPrimary;
using ShelfViewStyle::shelfText;
using ShelfViewStyle::systemRed;

QFont stashFont(double base, QFont::Weight weight, double scale, bool monospacedDigit = false)
{
    return studioCustomFont(base, weight, StudioFontDesign::standard, monospacedDigit, scale);
}

} // namespace

// Sets up an empty frame and leaves the content to rebuild(). Stash changes and the localization
// binding share that one path, so the texts and the file list come from the same pass.
DropShelfStashView::DropShelfStashView(ScreenDropShelfController& controller, QWidget* parent)
    : QWidget(parent), controller_(&controller)
{
    setObjectName(QStringLiteral("stashView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&controller.stash(), &DropShelfStash::stashStateChanged, this, &DropShelfStashView::rebuild);
    bindLocalizedTexts(this, [this] { rebuild(); });
}

void DropShelfStashView::rebuild()
{
    // The QPointer turns null when the controller is destroyed; a late callback then leaves the
    // old content as it is.
    if (!controller_)
        return;
    // A control of the old content may be what changed the stash.
    if (content_) {
        // Hidden at once so it takes no room in the layout beside its replacement; deleted later
        // from the event loop, because a clicked button in it may still be emitting its signal.
        content_->hide();
        content_->deleteLater();
    }
    // These point into the old content and would dangle. dragAll_ and list_ are made only when
    // there are files, so they must go back to null here; hide_ and clear_ need no reset, as
    // header() sets them in each pass.
    rowSources_.clear();
    removeButtons_.clear();
    batchButtons_.clear();
    dragAll_ = nullptr;
    list_ = nullptr;

    const double s = controller_->fontScale();
    const QList<QUrl> urls = controller_->stash().stashState().urls;
    const QColor primary = dropShelfStashTheme().primary;
    // Must exist before the helpers below run: header() and dragAllRow() use it as parent.
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(header(s));

    if (urls.isEmpty()) {
        auto* empty = new QVBoxLayout;
        empty->setSpacing(6);
        empty->addStretch(1);
        empty->addWidget(new StashSymbol(QStringLiteral("tray.and.arrow.down"), studioFontSize(20, s),
                                         withAlpha(primary, 0.85), content_),
                         0, Qt::AlignHCenter);
        auto* hint = shelfText(localized(BRIMORA_TEXT("Drop files here to stash temporarily")),
                                   stashFont(12, QFont::Medium, s), ElidedLabel::Tone::secondary, content_);
        empty->addWidget(hint, 0, Qt::AlignHCenter);
        empty->addStretch(1);
        column->addLayout(empty, 1);
    } else {
        column->addWidget(dragAllRow(urls, s));
        list_ = new QScrollArea(content_);
        list_->setObjectName(QStringLiteral("stashFileList"));
        list_->setFrameShape(QFrame::NoFrame);
        list_->setWidgetResizable(true);
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list_->setVerticalScrollBarPolicy(urls.size() > 4 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        list_->viewport()->setAutoFillBackground(false);
        auto* rows = new QWidget;
        rows->setAutoFillBackground(false);
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(4);
        for (const QUrl& url : urls)
            rowColumn->addWidget(fileRow(url, s));
        rowColumn->addStretch(1);
        list_->setWidget(rows);
        // setWidget() makes the rows paint the window colour; the panel's own background shows through instead.
        rows->setAutoFillBackground(false);
        column->addWidget(list_, 1);
    }

    // The set depends on the stashed files; with no action to offer, the divider is left out too.
    const QList<FileStashBatchAction> actions = stashBatchActions(urls);
    if (!actions.isEmpty()) {
        auto* divider = new ShelfBox(
            0, [](bool dark) { return withAlpha(dark ? Qt::white : Qt::black, 0.35 * 0.25); }, {}, content_);
        divider->setFixedHeight(1);
        column->addWidget(divider);
        auto* buttons = new QWidget(content_);
        auto* flow = new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::leading, buttons);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const FileStashBatchAction action = actions[i];
            const ToolTheme actionTheme = theme(action);
            const QString title = localized(titleKey(action));
            // The first action gets the primary style and the rest the secondary one, so the order
            // from stashBatchActions() decides which stands out.
            auto* button = i == 0 ? new StudioButton(title, StudioPrimaryButtonStyle{actionTheme, false}, buttons)
                                  : new StudioButton(title, StudioSecondaryButtonStyle{false, actionTheme.primary, false},
                                                     buttons);
            button->setObjectName(rawValue(action));
            button->setSymbol(symbol(action));
            button->setControlSize(StudioControlSize::mini);
            // The action is captured by value and the controller checked at click time. Running it
            // may change the stash and so trigger rebuild() while this click is still being
            // delivered.
            connect(button, &StudioButton::clicked, this, [this, action] {
                if (controller_)
                    controller_->stash().runStashBatchAction(action);
            });
            flow->addWidget(button);
            batchButtons_.append({rawValue(action), button});
        }
        column->addWidget(buttons);
    }
    layout()->addWidget(content_);
    // On a rebuild the view may already be visible, and a child created then stays hidden until it
    // is shown.
    content_->show();
}

// Reads controller_ without a check, so it must be called from a place that has made one, as
// rebuild() does. Sets hide_ and clear_ to the buttons of the new content.
QWidget* DropShelfStashView::header(double s)
{
    auto* row = new QWidget(content_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new ToolIconBadge(QStringLiteral("tray.full.fill"), dropShelfStashTheme(), 26, false, row));
    layout->addWidget(shelfText(localized(BRIMORA_TEXT("File Stash")), stashFont(13.5, QFont::Bold, s),
                                    ElidedLabel::Tone::primary, row));
    const QString count = countText(LocalizationCenter::shared(), BRIMORA_TEXT("%n item(s)"),
                                    controller_->stash().stashState().urls.size());
    // The count of held files on a capsule of the stash colour.
    const QColor stashColor = dropShelfStashTheme().primary;
    auto* pill = new CapsuleLabel(QString(), count,
                                  {[stashColor](const QWidget&) { return stashColor; }, {},
                                   [stashColor](const QWidget&) { return withAlpha(stashColor, 0.14); }, {},
                                   QMarginsF(7, 2, 7, 2)},
                                  row);
    pill->setFont(stashFont(11, QFont::DemiBold, s));
    layout->addWidget(pill);
    layout->addStretch(1);
    layout->addSpacing(4);

    // A symbol-only button: its tooltip names it.
    const auto headerButton = [&](const char* name, const QString& symbol, const QColor& accent, const QString& help,
                                  std::function<void(ScreenDropShelfController&)> act) {
        auto* button = new StudioButton(QString(), StudioSecondaryButtonStyle{false, accent, false}, row);
        button->setObjectName(QLatin1String(name));
        button->setSymbol(symbol);
        button->setControlSize(StudioControlSize::mini);
        button->setToolTip(help);
        button->setAccessibleName(help);
        // Runs after header() has returned, so it owns act and captures none of the locals that
        // the enclosing lambda holds by reference.
        connect(button, &StudioButton::clicked, this, [this, act = std::move(act)] {
            if (controller_)
                act(*controller_);
        });
        layout->addWidget(button);
        return button;
    };
    hide_ = headerButton("stashHide", QStringLiteral("minus"), appDefaultPrimary,
                         localized(BRIMORA_TEXT("Hide shelf (keep stashed files)")),
                         [](ScreenDropShelfController& shelf) { shelf.placement().hide(true); });
    clear_ = headerButton("stashClear", QStringLiteral("trash"), systemRed, localized(BRIMORA_TEXT("Clear stash")),
                          [](ScreenDropShelfController& shelf) { shelf.stash().clearStash(true); });
    return row;
}

// Makes a source for the given files, used for a single row as well as for the whole stash. The
// two callbacks form a pair: the first marks a drag out of the stash as running and the second
// ends that state.
MultiFileDragSource* DropShelfStashView::dragSource(const QList<QUrl>& urls, QWidget* over)
{
    auto* source = new MultiFileDragSource(over);
    source->urls = urls;
    // Both hold the controller, not this view: the end comes even after the view has gone.
    source->onDragStart = [controller = controller_] {
        if (controller)
            controller->dragWatcher().setDraggingOutFromStash(true);
    };
    source->onDragEnd = [controller = controller_] {
        if (controller)
            controller->dragWatcher().endDragOutFromStash();
    };
    return source;
}

// The source gets the URL list of this rebuild; it needs no update later, since a stash change
// builds a new row.
QWidget* DropShelfStashView::dragAllRow(const QList<QUrl>& urls, double s)
{
    const QColor primary = dropShelfStashTheme().primary;
    const QColor dashed = withAlpha(primary, 0.32);
    auto* row = new ShelfBox(
        10, [primary](bool dark) { return withAlpha(primary, dark ? 0.18 : 0.11); }, [dashed](bool) { return dashed; },
        content_, ShelfBox::Stroke::dashed);
    row->setObjectName(QStringLiteral("stashDragAll"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 7, 10, 7);
    layout->setSpacing(8);
    layout->addWidget(new StashSymbol(QStringLiteral("hand.draw.fill"), studioFontSize(13, s), primary, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(shelfText(countText(LocalizationCenter::shared(),
                                             BRIMORA_TEXT("Drag all %n file(s) out to any app"), urls.size()),
                                   stashFont(12, QFont::DemiBold, s), ElidedLabel::Tone::primary, row));
    texts->addWidget(shelfText(localized(BRIMORA_TEXT("Or drop more files here to add")),
                                   stashFont(10.5, QFont::Normal, s), ElidedLabel::Tone::secondary, row));
    layout->addLayout(texts, 1);
    layout->addWidget(new StashSymbol(QStringLiteral("line.3.horizontal"), studioFontSize(12, s), QColor(), row));
    dragAll_ = dragSource(urls, row);
    new CoveringSource(row, dragAll_);
    return row;
}

// Builds a row in two parts: inner with icon, name, size and the drag source, and the remove
// button beside it. The source is bound to inner rather than to the row, which keeps the button
// outside the drag area.
QWidget* DropShelfStashView::fileRow(const QUrl& url, double s)
{
    auto* row = new ShelfBox(
        8, [](bool dark) { return dark ? withAlpha(Qt::white, 0.055) : withAlpha(Qt::black, 0.035); }, {}, nullptr);
    row->setObjectName(QStringLiteral("stashRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 5, 8, 5);
    layout->setSpacing(6);

    auto* inner = new QWidget(row);
    auto* innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(7);
    // A URL that is not a local file gives an empty path, so the name is empty and the size is
    // left out.
    const QString path = url.toLocalFile();
    // Asked for at the screen's pixel ratio: at 2.0 the 18 px icon is requested with 36 by 36
    // pixels.
    innerLayout->addWidget(new PixmapView(stashFileIcon(path).pixmap(QSize(18, 18), devicePixelRatioF()), 18, inner));
    auto* name = shelfText(QFileInfo(path).fileName(), stashFont(12, QFont::Medium, s), ElidedLabel::Tone::primary, inner);
    name->setObjectName(QStringLiteral("stashFileName"));
    // Middle elision keeps the start of the name and its extension readable; the Ignored policy
    // keeps the name's full width out of the layout's reckoning, so a long name cannot widen the
    // row.
    name->setElideMode(Qt::ElideMiddle);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    innerLayout->addWidget(name, 1);
    innerLayout->addSpacing(4);
    const QFileInfo info(path);
    // Folders, missing files and files of 0 bytes get no size label. The size is read at build
    // time and not watched afterwards.
    if (info.isFile() && info.size() >= 1) {
        auto* size = shelfText(sharedByteCountFormatter().string(info.size()), stashFont(10.5, QFont::Normal, s, true),
                                   ElidedLabel::Tone::secondary, inner);
        size->setObjectName(QStringLiteral("stashFileSize"));
        innerLayout->addWidget(size);
    }
    MultiFileDragSource* source = dragSource({url}, inner);
    new CoveringSource(inner, source);
    // rowSources_ and removeButtons_ each gain one entry per row, in the order of the stash, so
    // equal indices mean the same file.
    rowSources_.append(source);
    layout->addWidget(inner, 1);

    const double removeSide = studioFontSize(12.5, s);
    auto* remove = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), removeSide, removeSide, row);
    // The row is a drag source; its remove control keeps the plain arrow.
    remove->setCursor(Qt::ArrowCursor);
    remove->setOpacities(0.8, 0.55);
    remove->setObjectName(QStringLiteral("stashRemove"));
    remove->setToolTip(localized(BRIMORA_TEXT("Remove from stash")));
    remove->setAccessibleName(remove->toolTip());
    // The URL is captured by value, since the parameter refers to a list local to rebuild() that
    // is gone when the click comes.
    connect(remove, &QAbstractButton::clicked, this, [this, url] {
        if (controller_)
            controller_->stash().removeFromStash(url);
    });
    removeButtons_.append(remove);
    layout->addWidget(remove);
    return row;
}
