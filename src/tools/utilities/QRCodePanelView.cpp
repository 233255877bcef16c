/*
 * Draws the QR panel's content and keeps it in step with the controller. build makes the widgets;
 * typed text and clicks go to the controller or its history, whose signals come back to the sync
 * methods, and these read the current state afresh. applyTexts fills in the translated words,
 * rebuilds the history rows and ends with applyTheme, so a language change runs through all three.
 * The history rows are not updated in place: they are deleted and made again from the store's
 * list.
 */
#include "tools/utilities/QRCodePanelView.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/utilities/FloatingUtilityPanel.h"
#include "tools/utilities/QRCodeController.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/StatusColors.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

namespace {

// In logical pixels; syncPreview multiplies it by the screen's pixel ratio.
constexpr int previewSide = 112;

// The whole free width of a history row: a click loads the entry.
class EntryButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // Needed because QAbstractButton leaves painting abstract. It draws nothing: the labels inside
    // the button carry the text and the row paints the backing.
    void paintEvent(QPaintEvent*) override {}
};

QLabel* plainLabel(QWidget* parent, const QString& objectName = {})
{
    auto* label = new QLabel(parent);
    // By default QLabel guesses the format, and a text holding tags would be laid out as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    return label;
}

void paintLabel(QLabel* label, const QFont& font, const QColor& color)
{
    label->setFont(font);
    // A widget's palette can't be edited in place, so a copy is changed and set back; only the
    // text colour differs afterwards.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The colour comes from the widget's own palette, so the theme's palette must be set on the widget
// before this is called.
QColor secondaryText(const QWidget* widget, ColorScheme scheme)
{
    return withAlpha(widget->palette().color(QPalette::WindowText), scheme == ColorScheme::dark ? 0.55 : 0.5);
}

} // namespace

// Gives the text before translation; the row passes it through localized.
QString QRHistoryRow::sourceTitle(QRHistorySource source)
{
    switch (source) {
    case QRHistorySource::generated: return BRIMORA_TEXT("Generated");
    case QRHistorySource::scannedScreen: return BRIMORA_TEXT("Screen");
    case QRHistorySource::scannedClipboard: return BRIMORA_TEXT("Clipboard");
    }
    return {};
}

// The row and its click handlers each hold a copy of the item, so they don't depend on the store's
// list staying as it was. Words and fonts are read once, here; syncHistory makes new rows when
// they have to differ.
QRHistoryRow::QRHistoryRow(QRCodeController& controller, const QRHistoryItem& item, QWidget* parent)
    : QWidget(parent), item_(item)
{
    const ColorScheme scheme = controller.theme().preferredColorScheme();
    const ToolTheme theme = QRCodePanelView::qrTheme(scheme);
    const LocalizationCenter& l10n = controller.l10n();
    const double scale = controller.theme().fontScale();
    // Set before the labels are painted, because their colours are read from this palette.
    setPalette(controller.theme().themePalette());
    fill_ = withAlpha(theme.primary, 0.04);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(8);
    entry_ = new EntryButton(this);
    entry_->setObjectName(QStringLiteral("entry"));
    entry_->setCursor(Qt::PointingHandCursor);
    entry_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The labels lie inside the button. A plain QLabel ignores mouse presses, so a click on the
    // text still reaches the button.
    auto* texts = new QVBoxLayout(entry_);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    payload_ = plainLabel(entry_, QStringLiteral("payload"));
    // One line: the first line of the payload, cut to the row.
    payload_->setText(item.payload.section(QLatin1Char('\n'), 0, 0));
    // A label's own minimum is as wide as its text. The minimum of 1 and the Ignored policy set
    // that aside; otherwise a long payload would stretch the row past the scroll area, which has
    // no horizontal bar.
    payload_->setMinimumWidth(1);
    payload_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    source_ = plainLabel(entry_, QStringLiteral("source"));
    source_->setText(l10n.localized(sourceTitle(item.source)));
    paintLabel(payload_, studioFont(StudioTextStyle::caption, scale, QFont::Medium), palette().color(QPalette::WindowText));
    paintLabel(source_, studioFont(StudioTextStyle::caption, scale), secondaryText(this, scheme));
    texts->addWidget(payload_);
    texts->addWidget(source_);
    // Assistive tools get the whole payload, though the label shows only its first line.
    entry_->setAccessibleName(item.payload);
    // The controller is the context object, so the connection ends with whichever goes first, the
    // button or the controller.
    connect(entry_, &QAbstractButton::clicked, &controller, [&controller, item] { controller.loadHistoryItem(item); });
    row->addWidget(entry_, 1);

    ThemeManager& themeManager = controller.theme();
    // Only an http or https address with a host gets this button; for a mailto text or plain words
    // open_ stays null.
    if (item.openableURL()) {
        open_ = new StudioIconButton(QStringLiteral("arrow.up.right.square"), 22, false, theme.primary,
                                     l10n.localized(BRIMORA_TEXT("Open")), themeManager, this);
        open_->setObjectName(QStringLiteral("open"));
        connect(open_, &QAbstractButton::clicked, &controller, [&controller, item] { controller.openHistoryItem(item); });
        row->addWidget(open_);
    }
    copy_ = new StudioIconButton(QStringLiteral("doc.on.doc"), 22, false, theme.primary, l10n.localized(BRIMORA_TEXT("Copy")),
                                 themeManager, this);
    copy_->setObjectName(QStringLiteral("copy"));
    connect(copy_, &QAbstractButton::clicked, &controller, [&controller, item] { controller.copyPayload(item.payload); });
    row->addWidget(copy_);
    remove_ = new StudioIconButton(QStringLiteral("trash"), 22, false, secondaryText(this, scheme),
                                   l10n.localized(BRIMORA_TEXT("Remove")), themeManager, this);
    remove_->setObjectName(QStringLiteral("remove"));
    // Queued: removing rebuilds the rows, this one included.
    connect(remove_, &QAbstractButton::clicked, &controller,
            [&controller, item] { controller.history().remove(item); }, Qt::QueuedConnection);
    row->addWidget(remove_);
}

void QRHistoryRow::paintEvent(QPaintEvent*)
{
    // Paints just the tinted backing; the labels and buttons are child widgets and draw themselves
    // above it.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    RoundedSurface::fill(p, QRectF(rect()), 7, {fill_});
}

// The signals tell only of later changes, so after connecting them the present state is read once
// by hand. applyTexts comes last and covers the history and the theme too, which is why
// syncHistory and applyTheme aren't called here.
QRCodePanelView::QRCodePanelView(QRCodeController& controller, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), controller_(controller), onClose_(std::move(onClose))
{
    setObjectName(QStringLiteral("QRCodePanelView"));
    // Whatever paintEvent leaves unpainted stays see-through instead of being filled with the
    // window colour.
    setAttribute(Qt::WA_TranslucentBackground);
    build();
    connect(&controller_, &QRCodeController::inputTextChanged, this, &QRCodePanelView::syncText);
    connect(&controller_, &QRCodeController::previewImageChanged, this, &QRCodePanelView::syncPreview);
    connect(&controller_, &QRCodeController::statusMessageChanged, this, &QRCodePanelView::syncStatus);
    connect(&controller_, &QRCodeController::isScanningChanged, this, &QRCodePanelView::syncScanning);
    connect(&controller_.history(), &QRHistoryStore::itemsChanged, this, &QRCodePanelView::syncHistory);
    connect(&controller_.l10n(), &LocalizationCenter::effectiveLanguageChanged, this, &QRCodePanelView::applyTexts);
    connect(&controller_.theme(), &ThemeManager::themeChanged, this, &QRCodePanelView::applyTheme);
    syncText();
    syncPreview();
    syncStatus();
    syncScanning();
    applyTexts();
    // Put off to the next turn of the event loop, when the constructor has returned. The field is
    // the context object, so the call is dropped if the view is deleted first.
    QTimer::singleShot(0, field_, [field = field_] { field->setFocus(Qt::OtherFocusReason); });
}

// Static, so that a history row, which knows the controller but not the view, gets the same
// colours.
ToolTheme QRCodePanelView::qrTheme(ColorScheme scheme)
{
    return StatusColors::toastTheme(StatusColors::indigo(scheme), StatusColors::blue(scheme));
}

ColorScheme QRCodePanelView::colorScheme() const { return controller_.theme().preferredColorScheme(); }

// Creates, lays out and connects the widgets from top to bottom, leaving the words to applyTexts.
// It must run before any sync method, since those use the widget pointers without a null check.
void QRCodePanelView::build()
{
    ThemeManager& themeManager = controller_.theme();
    const ToolTheme theme = qrTheme(colorScheme());
    const int inset = FloatingUtilityPanel::cardInset;

    auto* card = new QVBoxLayout(this);
    // The padding of 14 is added to the inset the panel class gives its card.
    card->setContentsMargins(inset + 14, inset + 14, inset + 14, inset + 14);
    card->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new ToolIconBadge(QStringLiteral("qrcode"), theme, 28, false, themeManager, this));
    title_ = plainLabel(this, QStringLiteral("title"));
    header->addWidget(title_);
    header->addStretch(1);
    close_ = new StudioIconButton(QStringLiteral("xmark.circle.fill"), 22, false, ToolTheme::accent().primary, QString(),
                                  themeManager, this);
    close_->setObjectName(QStringLiteral("close"));
    connect(close_, &QAbstractButton::clicked, this, [this] {
        // onClose_ may be empty, and calling an empty std::function throws.
        if (onClose_)
            onClose_();
    });
    header->addWidget(close_);
    card->addLayout(header);

    auto* scanRow = new QHBoxLayout;
    scanRow->setSpacing(8);
    scanScreen_ = new StudioButton(QString(), StudioPrimaryButtonStyle{theme, true}, themeManager, this);
    scanScreen_->setObjectName(QStringLiteral("scanScreen"));
    scanScreen_->setControlSize(StudioControlSize::small);
    // The click doesn't disable the button itself; that follows when the controller reports
    // isScanningChanged.
    connect(scanScreen_, &QAbstractButton::clicked, &controller_, &QRCodeController::scanScreen);
    readClipboard_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, theme.primary, true}, themeManager, this);
    readClipboard_->setObjectName(QStringLiteral("readClipboard"));
    readClipboard_->setControlSize(StudioControlSize::small);
    connect(readClipboard_, &QAbstractButton::clicked, &controller_, &QRCodeController::scanClipboard);
    scanRow->addWidget(scanScreen_, 1);
    scanRow->addWidget(readClipboard_, 1);
    card->addLayout(scanRow);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("text"));
    // textEdited fires for the user's edits but not for setText, so syncText can fill the field
    // without sending the text back to the controller.
    connect(field_, &QLineEdit::textEdited, &controller_, &QRCodeController::setInputText);
    card->addWidget(field_);

    // A widget rather than a bare layout, so syncPreview can hide the image and its buttons in one
    // step.
    previewRow_ = new QWidget(this);
    previewRow_->setObjectName(QStringLiteral("previewRow"));
    auto* previewLayout = new QHBoxLayout(previewRow_);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(12);
    preview_ = new QLabel(previewRow_);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setFixedSize(previewSide, previewSide);
    previewLayout->addWidget(preview_);
    auto* actions = new QVBoxLayout;
    actions->setSpacing(6);
    // Captures the locals of build by reference, so it must not be kept or called after build
    // returns.
    const auto secondary = [&](const QString& name, const QColor& accent, bool fullWidth) {
        auto* button = new StudioButton(QString(), StudioSecondaryButtonStyle{false, accent, fullWidth}, themeManager,
                                        previewRow_);
        button->setObjectName(name);
        button->setControlSize(StudioControlSize::small);
        return button;
    };
    copyText_ = secondary(QStringLiteral("copyText"), theme.primary, true);
    connect(copyText_, &QAbstractButton::clicked, &controller_, &QRCodeController::copyInputText);
    copyPNG_ = secondary(QStringLiteral("copyPNG"), theme.primary, true);
    connect(copyPNG_, &QAbstractButton::clicked, &controller_, &QRCodeController::copyQRImage);
    savePNG_ = secondary(QStringLiteral("savePNG"), ToolTheme::accent().primary, false);
    connect(savePNG_, &QAbstractButton::clicked, &controller_, &QRCodeController::savePNG);
    save_ = secondary(QStringLiteral("save"), ToolTheme::accent().primary, false);
    connect(save_, &QAbstractButton::clicked, &controller_, &QRCodeController::saveToHistory);
    actions->addWidget(copyText_);
    actions->addWidget(copyPNG_);
    auto* saves = new QHBoxLayout;
    saves->setSpacing(6);
    saves->addWidget(savePNG_);
    saves->addWidget(save_);
    saves->addStretch(1);
    actions->addLayout(saves);
    actions->addStretch(1);
    previewLayout->addLayout(actions, 1);
    card->addWidget(previewRow_);

    status_ = plainLabel(this, QStringLiteral("status"));
    status_->setWordWrap(true);
    card->addWidget(status_);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    // A plain QWidget paints its Window colour only with auto fill on; that colour is the whole
    // divider.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, withAlpha(studioSeparatorColor(), 0.35));
    divider->setPalette(dividerPalette);
    card->addWidget(divider);

    auto* historyHeader = new QHBoxLayout;
    historyTitle_ = plainLabel(this, QStringLiteral("historyTitle"));
    historyHeader->addWidget(historyTitle_);
    historyHeader->addStretch(1);
    clear_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, theme.primary}, themeManager, this);
    clear_->setObjectName(QStringLiteral("clear"));
    clear_->setControlSize(StudioControlSize::mini);
    // Queued, so the click is over before the emptied history makes syncHistory hide this very
    // button.
    connect(clear_, &QAbstractButton::clicked, &controller_.history(), &QRHistoryStore::clear, Qt::QueuedConnection);
    historyHeader->addWidget(clear_);
    card->addLayout(historyHeader);

    emptyHistory_ = plainLabel(this, QStringLiteral("emptyHistory"));
    emptyHistory_->setAlignment(Qt::AlignCenter);
    // This label and the scroll area below both have stretch 1. syncHistory shows one and hides
    // the other, so they take turns in the same remaining space.
    card->addWidget(emptyHistory_, 1);
    rowsArea_ = new QScrollArea(this);
    rowsArea_->setFrameShape(QFrame::NoFrame);
    // The host follows the viewport's width, so the rows narrow with the panel and the payload
    // labels are cut to fit.
    rowsArea_->setWidgetResizable(true);
    rowsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rowsArea_->viewport()->setAutoFillBackground(false);
    rowsHost_ = new QWidget;
    rowsHost_->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);
    // This stretch stays the last item and pushes the rows to the top; syncHistory inserts them
    // before it.
    rowsLayout_->addStretch(1);
    // rowsHost_ had no parent until now; the scroll area takes ownership of it here.
    rowsArea_->setWidget(rowsHost_);
    card->addWidget(rowsArea_, 1);
}

// Walks the layout, so the rows come in display order. The closing stretch has no widget, and
// qobject_cast of null gives null, so it is passed over. The list returned is separate from the
// layout, which lets syncHistory delete rows while going through it.
QList<QRHistoryRow*> QRCodePanelView::historyRows() const
{
    QList<QRHistoryRow*> rows;
    for (int i = 0; i < rowsLayout_->count(); ++i)
        if (auto* row = qobject_cast<QRHistoryRow*>(rowsLayout_->itemAt(i)->widget()))
            rows.append(row);
    return rows;
}

void QRCodePanelView::syncText()
{
    // Each edit comes back here through inputTextChanged. Setting an equal text again would throw
    // the cursor to the end while the user types in the middle.
    if (field_->text() != controller_.inputText())
        field_->setText(controller_.inputText());
}

void QRCodePanelView::syncPreview()
{
    const QImage& image = controller_.previewImage();
    previewRow_->setVisible(!image.isNull());
    if (!image.isNull()) {
        // Scaled in device pixels: at a ratio of 2 the side of 112 becomes 224, and setting the
        // ratio on the pixmap shows it at 112 again. Without this the code would look coarse on
        // dense screens.
        const qreal ratio = devicePixelRatioF();
        // Fast scaling takes the nearest pixel, so modules stay black or white; smoothing would
        // blur their edges into grey.
        QPixmap pixmap = QPixmap::fromImage(image.scaled(QSize(previewSide, previewSide) * ratio, Qt::KeepAspectRatio,
                                                         Qt::FastTransformation));
        pixmap.setDevicePixelRatio(ratio);
        preview_->setPixmap(pixmap);
    } else {
        preview_->clear();
    }
}

void QRCodePanelView::syncStatus()
{
    status_->setText(controller_.statusMessage());
    // Hidden when empty, so the label and its spacing take no room in the card.
    status_->setVisible(!controller_.statusMessage().isEmpty());
}

// Only the screen scan is blocked while one runs; reading the clipboard stays available.
void QRCodePanelView::syncScanning() { scanScreen_->setEnabled(!controller_.isScanning()); }

void QRCodePanelView::syncHistory()
{
    // Deleted at once rather than later, which is why a row's remove click is queued: run
    // directly, it would return into a button that is gone.
    for (QRHistoryRow* row : historyRows())
        delete row;
    // Deleting a row also takes its item out of the layout, so only the stretch is left and an
    // entry's index is its layout position. Three entries go to 0, 1 and 2, and the stretch ends
    // up at 3.
    const QList<QRHistoryItem>& items = controller_.history().items();
    for (qsizetype i = 0; i < items.size(); ++i)
        rowsLayout_->insertWidget(int(i), new QRHistoryRow(controller_, items[i], rowsHost_));
    const bool empty = items.isEmpty();
    clear_->setVisible(!empty);
    emptyHistory_->setVisible(empty);
    rowsArea_->setVisible(!empty);
}

void QRCodePanelView::applyTexts()
{
    const LocalizationCenter& l10n = controller_.l10n();
    title_->setText(l10n.localized(BRIMORA_TEXT("QR Code")));
    close_->setHelpText(l10n.localized(BRIMORA_TEXT("Close")));
    scanScreen_->setText(l10n.localized(BRIMORA_TEXT("Scan Screen")));
    readClipboard_->setText(l10n.localized(BRIMORA_TEXT("Read Clipboard")));
    field_->setPlaceholderText(l10n.localized(BRIMORA_TEXT("Enter URL or text to generate QR…")));
    copyText_->setText(l10n.localized(BRIMORA_TEXT("Copy Text")));
    copyPNG_->setText(l10n.localized(BRIMORA_TEXT("Copy PNG")));
    savePNG_->setText(l10n.localized(BRIMORA_TEXT("Save PNG")));
    save_->setText(l10n.localized(BRIMORA_TEXT("Save")));
    historyTitle_->setText(l10n.localized(BRIMORA_TEXT("Local History")));
    clear_->setText(l10n.localized(BRIMORA_TEXT("Clear")));
    emptyHistory_->setText(l10n.localized(BRIMORA_TEXT("No QR history yet.")));
    // The rows translate their source names and button hints when they are made, so a new language
    // needs new rows.
    syncHistory();
    applyTheme();
}

void QRCodePanelView::applyTheme()
{
    ThemeManager& themeManager = controller_.theme();
    const ColorScheme scheme = colorScheme();
    const double scale = themeManager.fontScale();
    // Comes before secondaryText, which reads the text colour from this palette.
    setPalette(themeManager.themePalette());
    const QColor secondary = secondaryText(this, scheme);
    title_->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::Bold));
    field_->setFont(studioFont(StudioTextStyle::body, scale));
    paintLabel(status_, studioFont(StudioTextStyle::caption, scale), secondary);
    // Room for two lines of the wrapped message and 2 to spare: a line spacing of 15 gives 32. It
    // must follow paintLabel, which sets the font measured here.
    status_->setMaximumHeight(QFontMetrics(status_->font()).lineSpacing() * 2 + 2);
    paintLabel(historyTitle_, studioFont(StudioTextStyle::caption, scale, QFont::DemiBold), secondary);
    paintLabel(emptyHistory_, studioFont(StudioTextStyle::caption, scale), secondary);
    // The card's colours are read while painting, so a repaint is asked for outright.
    update();
}

void QRCodePanelView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    FloatingUtilityPanel::paintCard(p, rect(), palette().color(QPalette::Window), colorScheme() == ColorScheme::dark);
}
