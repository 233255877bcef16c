/*
 * Builds the card of one clipboard entry: a preview, the title with its detail line, optional
 * action pills, and the buttons. The constructor lays out the whole row from left to right,
 * working on the card's own copy of the entry. Clicks are passed to the callbacks in Actions, and
 * the card's own buttons do nothing when theirs is empty. Later on refreshWhen renews only the
 * application and time text, together with the joined detail text.
 */
#include "tools/clipboard/ClipboardEntryCard.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/clipboard/ClipboardColorSwatchView.h"
#include "tools/clipboard/ClipboardSmartAnalysis.h"
#include "tools/clipboard/ClipboardSmartPillsBar.h"
#include "tools/clipboard/ClipboardThumbnails.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/pages/StatusColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QColor orange(255, 149, 0);

double fontScale() { return ThemeManager::shared().fontScale(); }

// An image entry's thumbnail, 54 × 40 with corners of 6 and a faint outline.
class CardThumbnail : public QWidget {
public:
    CardThumbnail(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) { setFixedSize(54, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        // Inset by half a point, so that the outline, 1 wide, lies wholly inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.save();
        painter.setClipPath(shape);
        // Fills the frame and crops the excess evenly: a square image is scaled to 54 × 54 and
        // drawn from y = -7, so 7 points are lost at the top and at the bottom.
        const QSizeF filled = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled),
                          image_);
        // Lifts the clip before the outline is drawn; otherwise the clip would cut away the outer
        // half of the stroke.
        painter.restore();
        painter.setPen(QPen(withAlpha(palette().color(QPalette::WindowText), 0.12), 1));
        painter.drawPath(shape);
    }

private:
    QImage image_;
};

// The text has the full colour and the background the same colour at the opacity given by fill.
// The lambdas capture by value because the look outlives this call.
CapsuleLabel::Look capsuleLook(QColor color, double fill, QMarginsF padding)
{
    CapsuleLabel::Look look;
    look.text = [color](const QWidget&) { return color; };
    look.fill = [color, fill](const QWidget&) { return withAlpha(color, fill); };
    look.padding = padding;
    return look;
}

} // namespace

// The base class is initialised before entry_, so the accent colour has to come from the
// parameter.
ClipboardEntryCard::ClipboardEntryCard(const ClipboardEntry& entry, bool isCopied, bool isRunningOCR,
                                       const ToolTheme& theme, const QString& blobsFolder, Actions actions,
                                       QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, entry.isPinned ? orange : theme.primary, 12, parent), entry_(entry),
      isCopied_(isCopied), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("ClipboardEntryCard"));
    LocalizationCenter& l10n = LocalizationCenter::shared();
    const ColorScheme scheme = ThemeManager::shared().preferredColorScheme();
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    contentLayout()->addLayout(row);
    row->addWidget(makePreview(theme, blobsFolder), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    if (entry_.isPinned) {
        auto* pin = new StudioSymbolView(QStringLiteral("pin.fill"), 10, this);
        pin->setObjectName(QStringLiteral("pinnedMark"));
        pin->setColor(orange);
        titleLine->addWidget(pin, 0, Qt::AlignVCenter);
    }
    title_ = new LineLimitedLabel(2, this);
    title_->setText(entry_.content.localizedTitle());
    title_->setFont(studioFont(StudioTextStyle::rowTitle, fontScale()));
    titleLine->addWidget(title_, 1);
    texts->addLayout(titleLine);

    const bool image = entry_.content.kind() == ClipboardContent::Kind::image
                       || entry_.content.kind() == ClipboardContent::Kind::imageRef;
    const bool files = entry_.content.kind() == ClipboardContent::Kind::files;
    // Collects, in display order, the texts that end up in detail_: the kind, the badges, the
    // application and the time.
    QStringList details{image ? l10n.localized(BRIMORA_TEXT("Image"))
                              : files ? l10n.localized(QStringLiteral("clipboard.files"))
                                      : l10n.localized(BRIMORA_TEXT("Text"))};
    auto* detailLine = new QHBoxLayout;
    detailLine->setSpacing(6);
    auto* kind = new QLabel(details.front(), this);
    kind->setFont(studioFont(StudioTextStyle::micro, fontScale(), QFont::Medium));
    kind->setForegroundRole(QPalette::PlaceholderText);
    detailLine->addWidget(kind);
    for (const QString& badge : entry_.formatBadges()) {
        auto* capsule = new CapsuleLabel(QString(), badge, capsuleLook(theme.primary, 0.14, QMarginsF(6, 1, 6, 1)), this);
        capsule->setFont(studioFont(StudioTextStyle::micro, fontScale()));
        detailLine->addWidget(capsule);
        details << badge;
    }
    // Must be copied before whenLine adds the application and the time, because refreshWhen starts
    // from this shorter list to renew those two.
    detailsBeforeWhen_ = details;
    // whenLine also appends to details, so the join below has to come after it. For a text copied
    // from "Editor" the label begins with "· Editor ·", while detail_ begins with "Text · Editor
    // ·".
    when_ = new QLabel(whenLine(&details), this);
    when_->setFont(studioFont(StudioTextStyle::micro, fontScale()));
    when_->setForegroundRole(QPalette::PlaceholderText);
    detailLine->addWidget(when_);
    detailLine->addStretch(1);
    texts->addLayout(detailLine);
    detail_ = details.join(QStringLiteral(" · "));

    // Without actions to offer no bar is created, so the card takes no space for it.
    if (CachedSmartAnalysis::analysis(entry_)->hasActions) {
        ClipboardSmartPillsBar::Actions pillActions{actions_.onTransformText, actions_.onOpenURL, actions_.onOCRImage,
                                                    actions_.onOpenImageTool};
        pills_ = new ClipboardSmartPillsBar(entry_, theme, false, isRunningOCR, std::move(pillActions), this);
        texts->addWidget(pills_);
    }
    row->addLayout(texts, 1);

    // The badge is made only for a card constructed as copied.
    if (isCopied_) {
        const QColor green = StatusColors::green(scheme);
        auto* copied = new CapsuleLabel(QStringLiteral("checkmark.circle.fill"), l10n.localized(BRIMORA_TEXT("Copied")),
                                        capsuleLook(green, 0.14, QMarginsF(8, 4, 8, 4)), this);
        copied->setObjectName(QStringLiteral("copiedBadge"));
        copied->setFont(studioFont(StudioTextStyle::caption, fontScale(), QFont::DemiBold));
        copiedBadge_ = copied;
        row->addWidget(copied, 0, Qt::AlignVCenter);
    }

    // Adds each button to the end of the row, so the order of the calls below is the order on
    // screen. The style is a generic parameter because secondary and primary buttons use different
    // types. The action is captured by value, as the click comes long after the constructor has
    // ended.
    auto button = [&](const QString& text, auto style, const std::function<void()>& action) {
        auto* made = new StudioButton(text, style, this);
        made->setControlSize(StudioControlSize::small);
        connect(made, &QAbstractButton::clicked, this, [action] {
            if (action)
                action();
        });
        row->addWidget(made, 0, Qt::AlignVCenter);
        return made;
    };
    const StudioSecondaryButtonStyle secondary{false, theme.primary, false};
    // Offered only where there is formatting to leave out; the capture sets formats only when it
    // kept HTML or RTF.
    if (entry_.content.kind() == ClipboardContent::Kind::text && entry_.formats)
        plainButton_ = button(l10n.localized(QStringLiteral("clipboard.plain")), secondary, actions_.onCopyPlain);
    // Holds for inline images and for blob references alike.
    if (image) {
        editButton_ = button(l10n.localized(BRIMORA_TEXT("Edit")), secondary, actions_.onEditImage);
        removeBgButton_ = button(l10n.localized(BRIMORA_TEXT("Remove Bg")), secondary, actions_.onRemoveBgImage);
    }
    copyButton_ = button(l10n.localized(BRIMORA_TEXT("Copy")), StudioPrimaryButtonStyle{theme, false}, actions_.onCopy);

    // The symbol and the text name what a click will do, so a pinned entry shows the struck-out
    // pin and "Unpin".
    pinButton_ = new StudioIconButton(entry_.isPinned ? QStringLiteral("pin.slash.fill") : QStringLiteral("pin.fill"),
                                      28, entry_.isPinned, orange,
                                      l10n.localized(entry_.isPinned ? BRIMORA_TEXT("Unpin") : BRIMORA_TEXT("Pin item")),
                                      this);
    connect(pinButton_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onTogglePin)
            actions_.onTogglePin();
    });
    row->addWidget(pinButton_, 0, Qt::AlignVCenter);
    deleteButton_ = new StudioIconButton(QStringLiteral("trash"), 28, false, StatusColors::red(scheme), std::nullopt, this);
    connect(deleteButton_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onDelete)
            actions_.onDelete();
    });
    row->addWidget(deleteButton_, 0, Qt::AlignVCenter);
}

QString ClipboardEntryCard::titleText() const { return title_->text(); }

// Creates the leftmost widget as a child of the card and notes in previewKind_ which one was
// chosen. It reads entry_, so it can only be called once the members are initialised.
QWidget* ClipboardEntryCard::makePreview(const ToolTheme& theme, const QString& blobsFolder)
{
    switch (entry_.content.kind()) {
    case ClipboardContent::Kind::image:
    case ClipboardContent::Kind::imageRef:
        // When no thumbnail can be made, the photo badge below takes its place, so an image entry
        // still has a preview.
        if (auto image = makeClipboardThumbnail(entry_.id, entry_.content, 108, blobsFolder)) {
            previewKind_ = QStringLiteral("thumbnail");
            return new CardThumbnail(std::move(*image), this);
        }
        previewKind_ = QStringLiteral("photo");
        return new ToolIconBadge(QStringLiteral("photo"), theme, 34, false, this);
    case ClipboardContent::Kind::files:
        previewKind_ = QStringLiteral("doc.on.doc");
        return new ToolIconBadge(QStringLiteral("doc.on.doc"), theme, 34, false, this);
    case ClipboardContent::Kind::text:
        break;
    }
    // Text that the analysis recognises as a colour gets a swatch, at the same 34 as the badges;
    // other text gets the document badge.
    if (const auto analysis = CachedSmartAnalysis::analysis(entry_); analysis->color) {
        previewKind_ = QStringLiteral("swatch");
        return new ClipboardColorSwatchView(*analysis->color, 34, 8,
                                            withAlpha(palette().color(QPalette::WindowText), 0.22), this);
    }
    previewKind_ = QStringLiteral("doc.plaintext");
    return new ToolIconBadge(QStringLiteral("doc.plaintext"), theme, 34, false, this);
}

// Returns the visible line and, if a list is passed, also appends the application and the time to
// it, so that the label and detail_ are made from the same two strings.
QString ClipboardEntryCard::whenLine(QStringList* details) const
{
    const LocalizationCenter& l10n = LocalizationCenter::shared();
    // The capture stores the untranslated word for an unknown application, so it is translated
    // here, at display time. Real application names are shown as they are.
    const QString application =
        entry_.application == QStringLiteral("Unknown") ? l10n.localized(BRIMORA_TEXT("Unknown")) : entry_.application;
    const QString when = l10n.relativeDateString(entry_.date, QDateTime::currentDateTimeUtc());
    if (details)
        *details << application << when;
    // Both values go into a single arg call, which replaces the markers in one pass. With two
    // chained calls an application name containing "%2" would be filled in by the second.
    return QStringLiteral("· %1 · %2").arg(application, when);
}

QString ClipboardEntryCard::whenLineText() const { return when_ ? when_->text() : QString(); }

// Renews the relative time as it ages, without rebuilding the card.
void ClipboardEntryCard::refreshWhen()
{
    if (!when_)
        return;
    // Works on a copy, because whenLine appends to it; the stored list would otherwise gain
    // another application and time on each refresh.
    QStringList details = detailsBeforeWhen_;
    const QString line = whenLine(&details);
    // An unchanged line means that detail_ is current too, since its ending is made of the same
    // two strings, so the label need not be set again.
    if (line == when_->text())
        return;
    when_->setText(line);
    detail_ = details.join(QStringLiteral(" · "));
}
