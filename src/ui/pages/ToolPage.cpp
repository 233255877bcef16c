/*
 * Builds the frame around a tool's content: the header and hairline stay fixed on top while the
 * banner and content scroll beneath them. The constructor creates the whole widget tree once;
 * after that a language change only runs applyTexts(), and the background colour is worked out at
 * each paint.
 */
#include "ui/pages/ToolPage.h"

#include "services/localization/LocalizationCenter.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/PageSurface.h"
#include "ui/pages/StudioPageHeader.h"
#include "ui/pages/ToolHeaderJobStatusPill.h"
#include "ui/permissions/PermissionBanner.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>

ToolPage::ToolPage(ToolManifest manifest, std::unique_ptr<QWidget> content, QWidget* parent)
    : ToolPage(std::move(manifest), std::move(content), StudioPageContext::shared(), parent)
{
}

ToolPage::ToolPage(ToolManifest manifest, std::unique_ptr<QWidget> content, StudioPageContext context,
                   QWidget* parent)
    : QWidget(parent)
    , manifest_(std::move(manifest))
    , context_(std::move(context))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Uses manifest_ and context_ because the parameters they came from have already been moved
    // from.
    header_ = new StudioPageHeader(manifest_.symbol, theme(), context_.theme, this);
    pill_ = new ToolHeaderJobStatusPill(manifest_.id, theme(), context_, header_);
    header_->setTrailing(pill_);
    column->addWidget(header_);
    column->addWidget(new Hairline(this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page colour shows through the body.
    scroll_->viewport()->setAutoFillBackground(false);
    // Has no parent yet; setWidget() below hands it to the scroll area, which then owns it.
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    bannerSlot_ = new QVBoxLayout;
    bannerSlot_->setContentsMargins(0, 0, 0, 0);
    bannerSlot_->setSpacing(0);
    stack->addLayout(bannerSlot_);
    if (!manifest_.permissions.isEmpty())
        bannerSlot_->addWidget(new PermissionBanner(manifest_.permissions, context_.theme, context_.l10n, body));
    if (content) {
        // Ownership passes from the unique_ptr to the Qt parent set on the next line. Without
        // release() the widget would be deleted when the constructor's argument goes away.
        content_ = content.release();
        content_->setParent(body);
        stack->addWidget(content_);
    }
    // The body is stretched to at least the viewport's height, so this takes up the spare room and
    // keeps short content at the top.
    stack->addStretch(1);
    scroll_->setWidget(body);
    // setWidget() makes it fill; the page colour is to show through.
    body->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    applyTexts();
    connect(&context_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &ToolPage::applyTexts);
}

void ToolPage::applyTexts()
{
    header_->setTexts(context_.l10n.localized(manifest_.title), context_.l10n.localized(manifest_.summary));
}

void ToolPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), studioPageColor(StudioControlColors::colorSchemeOf(*this)));
}
