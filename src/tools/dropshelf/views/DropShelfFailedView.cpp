/*
 * Builds a failure card from a QuickDropFailure that the view keeps by value: red symbol, title
 * and a message of up to two lines above a row of buttons. The constructor does all the building,
 * and the view does not refresh itself afterwards. The click handlers read failure_ and
 * controller_ at click time, and a retry goes through the controller's placement back to the
 * quick-options stage.
 */
#include "tools/dropshelf/views/DropShelfFailedView.h"

#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/dropshelf/views/ShelfViewStyle.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/ElidedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace ShelfViewStyle;

DropShelfFailedView::DropShelfFailedView(QuickDropFailure failure, ScreenDropShelfController& controller,
                                         QWidget* parent)
    : QWidget(parent), failure_(std::move(failure)), controller_(&controller)
{
    setObjectName(QStringLiteral("failedView"));
    const double s = scaleOf(controller_);
    auto* column = stageColumn(this, 10);

    auto* header = new QHBoxLayout;
    header->setSpacing(9);
    symbol_ = symbolView(QStringLiteral("xmark.circle.fill"), 23, s, systemRed, this);
    header->addWidget(symbol_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(shelfText(failure_.title, shelfFont(14, QFont::Bold, s), ElidedLabel::Tone::primary, this));
    auto* message = shelfText(failure_.message, shelfFont(12, QFont::Normal, s), ElidedLabel::Tone::secondary, this);
    message->setObjectName(QStringLiteral("failureMessage"));
    message->setMaximumLines(2);
    titles->addWidget(message);
    header->addLayout(titles, 1);
    StudioIconButton* close = makeCloseButton(this, controller_);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addStretch(1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    // Without a retry session the button is not made, and tryAgainButton() returns null.
    if (failure_.retrySession) {
        tryAgain_ = new StudioButton(localized(BRIMORA_TEXT("Try Again")), StudioPrimaryButtonStyle{failure_.theme, false},
                                     this);
        tryAgain_->setControlSize(StudioControlSize::small);
        connect(tryAgain_, &StudioButton::clicked, this, [this] {
            if (!controller_ || !failure_.retrySession)
                return;
            // Copied first, so the session stays valid even if show() replaces this view. The
            // second argument is true just for a session that asks for a password.
            const QuickDropSession session = *failure_.retrySession;
            controller_->placement().show(ShelfStage::quickOptions(session), session.mode.password() != nullptr);
        });
        footer->addWidget(tryAgain_);
    }
    openInStudio_ = makeButton(BRIMORA_TEXT("Open in Studio"), StudioControlSize::small, this);
    connect(openInStudio_, &StudioButton::clicked, this, [this] {
        // Runs a copy, so the callable stays alive even if it causes this view to be deleted; an
        // empty function is skipped.
        if (std::function<void()> open = failure_.openInStudio)
            open();
    });
    footer->addWidget(openInStudio_);
    footer->addStretch(1);
    footer->addWidget(hidingShelf(makeButton(BRIMORA_TEXT("Close"), StudioControlSize::small, this), controller_));
    column->addLayout(footer);
}

// The symbol is a direct child of the view, so its geometry is already in the view's coordinates.
QRect DropShelfFailedView::symbolRect() const { return symbol_->geometry(); }
