#include "tools/clipboard/ClipboardSmartPillsBar.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/clipboard/ClipboardSmartAnalysis.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButtonStyles.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/icons/StudioIcons.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

namespace {

constexpr double symbolGap = 4;

} // namespace

ClipboardPillButton::ClipboardPillButton(const QString& title, const QString& symbol, const QColor& accent,
                                         QWidget* parent)
    : QAbstractButton(parent), title_(title), symbol_(symbol), accent_(accent)
{
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
}

QFont ClipboardPillButton::labelFont() const
{
    return studioCustomFont(studioButtonMetrics(StudioControlSize::mini).baseFontSize, QFont::Medium,
                            StudioFontDesign::standard, false, ThemeManager::shared().fontScale());
}

QSize ClipboardPillButton::sizeHint() const
{
    const StudioButtonMetrics m = studioButtonMetrics(StudioControlSize::mini);
    const QFontMetricsF fm(labelFont());
    double width = fm.horizontalAdvance(title_) + 2 * m.horizontalPadding;
    if (!symbol_.isEmpty())
        width += fm.height() + symbolGap;
    return QSizeF(width, fm.height() + 2 * m.verticalPadding).toSize() + QSize(1, 1);
}

void ClipboardPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
    const StudioSecondaryButtonStyle style{false, accent_, false};
    ThemeManager& theme = ThemeManager::shared();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    RoundedSurface::fill(painter, r, radius, {style.fillColor(theme, scheme, hovered_ && isEnabled())});
    RoundedSurface::strokeInside(painter, r, radius, withAlpha(accent_, 0.45), StudioSecondaryButtonStyle::borderWidth);
    const StudioButtonMetrics m = studioButtonMetrics(StudioControlSize::mini);
    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    double x = m.horizontalPadding;
    if (!symbol_.isEmpty()) {
        const double side = fm.height() * 0.85;
        StudioIcons::paint(painter, QRectF(x, (height() - side) / 2, side, side), symbol_, accent_);
        x += fm.height() + symbolGap;
    }
    painter.setFont(font);
    painter.setPen(StudioControlColors::primaryOf(*this));
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
}

void ClipboardPillButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ClipboardPillButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

ClipboardSmartPillsBar::ClipboardSmartPillsBar(const ClipboardEntry& entry, const ToolTheme& theme, bool isHUD,
                                               bool isRunningOCR, Actions actions, QWidget* parent)
    : QWidget(parent), entry_(entry), actions_(std::move(actions))
{
    pills_ = ClipboardSmartPills::pills(entry_, *CachedSmartAnalysis::analysis(entry_), isHUD, isRunningOCR);
    auto* flow = new StudioFlowLayout(5, 5, StudioFlowLayout::Alignment::leading, this);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ClipboardSmartPill& pill : pills_) {
        const QColor accent = pill.orangeAccent ? QColor(255, 149, 0) : theme.primary;
        auto* button = new ClipboardPillButton(pill.title, pill.symbol, accent, this);
        button->setEnabled(pill.enabled);
        if (pill.kind == ClipboardSmartPill::Kind::caseMenu) {
            auto* menu = new QMenu(button);
            for (const auto& [title, transform] : ClipboardSmartPills::caseMenuItems()) {
                const ClipboardSmartPills::CaseTransform chosen = transform;
                menu->addAction(localized(title), this, [this, chosen] {
                    trigger(ClipboardSmartPill::Kind::caseMenu, chosen);
                });
            }
            connect(button, &QAbstractButton::clicked, button,
                    [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
        } else {
            connect(button, &QAbstractButton::clicked, this, [this, kind = pill.kind] { trigger(kind); });
        }
        flow->addWidget(button);
        buttons_.append(button);
    }
}

QAbstractButton* ClipboardSmartPillsBar::button(ClipboardSmartPill::Kind kind) const
{
    for (qsizetype i = 0; i < pills_.size(); ++i)
        if (pills_[i].kind == kind)
            return buttons_[i];
    return nullptr;
}

void ClipboardSmartPillsBar::trigger(ClipboardSmartPill::Kind kind, ClipboardSmartPills::CaseTransform transform)
{
    for (const ClipboardSmartPill& pill : pills_) {
        if (pill.kind != kind || !pill.enabled)
            continue;
        if (kind == ClipboardSmartPill::Kind::caseMenu) {
            if (actions_.onTransformText)
                actions_.onTransformText(ClipboardSmartPills::transformedCase(pill.text, transform));
            return;
        }
        run(pill);
        return;
    }
}

void ClipboardSmartPillsBar::run(const ClipboardSmartPill& pill)
{
    using Kind = ClipboardSmartPill::Kind;
    // Copies: the callbacks may close the popup that owns this bar.
    const Actions actions = actions_;
    switch (pill.kind) {
    case Kind::openLink:
        if (actions.onOpenURL)
            actions.onOpenURL(pill.url);
        return;
    case Kind::ocr:
        if (actions.onOCRImage)
            actions.onOCRImage();
        return;
    case Kind::edit:
    case Kind::removeBackground:
    case Kind::optimize:
        if (actions.onOpenImageTool)
            actions.onOpenImageTool(pill.toolID);
        return;
    default:
        if (actions.onTransformText)
            actions.onTransformText(pill.text);
    }
}
