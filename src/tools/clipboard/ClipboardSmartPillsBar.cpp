/*
 * Shows one button for each pill of an entry and reports the user's choice through the Actions
 * callbacks. The constructor gets the entry's analysis, builds the pills from it and creates the
 * buttons in the same order. A click, or a choice in the case menu, reaches trigger, which finds
 * the pill by kind; run then hands its text, link or tool id to the matching callback. The HUD and
 * OCR states are read only during construction.
 */
#include "tools/clipboard/ClipboardSmartPillsBar.h"

#include "services/localization/LocalizationCenter.h"
#include "tools/clipboard/ClipboardSmartAnalysis.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioFlowLayout.h"

#include <QMenu>

ClipboardSmartPillsBar::ClipboardSmartPillsBar(const ClipboardEntry& entry, const ToolTheme& theme, bool isHUD,
                                               bool isRunningOCR, Actions actions, QWidget* parent)
    : QWidget(parent), entry_(entry), actions_(std::move(actions))
{
    // The analysis is needed only for this statement, since the pills hold their own copies of the
    // results.
    pills_ = ClipboardSmartPills::pills(entry_, *CachedSmartAnalysis::analysis(entry_), isHUD, isRunningOCR);
    auto* flow = new StudioFlowLayout(5, 5, StudioFlowLayout::Alignment::leading, this);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ClipboardSmartPill& pill : pills_) {
        const QColor accent = pill.orangeAccent ? QColor(255, 149, 0) : theme.primary;
        // A pill: the secondary button at the mini size, its symbol before the title.
        auto* button = new StudioButton(pill.title, StudioSecondaryButtonStyle{false, accent, false}, this);
        button->setControlSize(StudioControlSize::mini);
        button->setSymbol(pill.symbol);
        button->setCursor(Qt::PointingHandCursor);
        button->setEnabled(pill.enabled);
        if (pill.kind == ClipboardSmartPill::Kind::caseMenu) {
            // Owned by the button, so it goes away with it.
            auto* menu = new QMenu(button);
            for (const auto& [title, transform] : ClipboardSmartPills::caseMenuItems()) {
                // A plain copy, because a lambda cannot capture a structured binding before C++20.
                const ClipboardSmartPills::CaseTransform chosen = transform;
                menu->addAction(localized(title), this, [this, chosen] {
                    trigger(ClipboardSmartPill::Kind::caseMenu, chosen);
                });
            }
            // Clicking this button only opens the menu, with its corner at the button's lower
            // left; the action runs once an item is chosen.
            connect(button, &QAbstractButton::clicked, button,
                    [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
        } else {
            // The kind is copied because the loop's reference is gone by the time of a click. It
            // is enough to find the pill again, as a list holds no kind twice.
            connect(button, &QAbstractButton::clicked, this, [this, kind = pill.kind] { trigger(kind); });
        }
        flow->addWidget(button);
        // Must stay in step with pills_: button() uses a pill's index to find its button.
        buttons_.append(button);
    }
}

QAbstractButton* ClipboardSmartPillsBar::button(ClipboardSmartPill::Kind kind) const
{
    for (qsizetype i = 0; i < pills_.size(); ++i)
        if (pills_[i].kind == kind)
            return buttons_[i];
    // Null means that the entry does not offer this kind, so callers have to check.
    return nullptr;
}

void ClipboardSmartPillsBar::trigger(ClipboardSmartPill::Kind kind, ClipboardSmartPills::CaseTransform transform)
{
    for (const ClipboardSmartPill& pill : pills_) {
        // A disabled pill is passed over here too, so calling trigger for OCR during a run does
        // nothing.
        if (pill.kind != kind || !pill.enabled)
            continue;
        // The case conversion is done now, not in advance, and uses the default locale because
        // none is passed.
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
    // Left for this branch are the clean-link, colour, JSON and unwrap pills, whose text is
    // already the finished result. The case menu was handled in trigger.
    default:
        if (actions.onTransformText)
            actions.onTransformText(pill.text);
    }
}
