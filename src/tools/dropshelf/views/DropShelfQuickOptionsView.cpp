/*
 * Builds the prompt stage for one QuickDropSession: a header and prompt line, then option cards or
 * a PDF password form, depending on which pointer session_.mode returns. Up to four options go in
 * a plain row handled by Qt's layouts; five or more go in a scroll area whose cells layoutGrid()
 * places by hand when the view is resized. A typed password goes to the session's own onSubmit
 * callback, and the field is cleared when the view is destroyed.
 */
#include "tools/dropshelf/views/DropShelfQuickOptionsView.h"

#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/dropshelf/views/LinkText.h"
#include "tools/dropshelf/views/QuickDropOptionCard.h"
#include "tools/dropshelf/views/ShelfViewStyle.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace ShelfViewStyle;

DropShelfQuickOptionsView::DropShelfQuickOptionsView(QuickDropSession session, ScreenDropShelfController& controller,
                                                     QWidget* parent)
    : QWidget(parent), session_(std::move(session)), controller_(&controller)
{
    setObjectName(QStringLiteral("quickOptionsView"));
    const double s = scaleOf(controller_);
    auto* column = stageColumn(this, 10);
    QHBoxLayout* header = badgeHeader(this, session_.symbol, session_.theme, 30, 9, localized(session_.titleKey),
                                      session_.fileSummary, s);
    header->addSpacing(8);
    openInStudio_ = makeButton(BRIMORA_TEXT("Open in Studio"), StudioControlSize::mini, this);
    connect(openInStudio_, &StudioButton::clicked, this, [this] {
        if (std::function<void()> open = session_.openInStudio)
            open();
    });
    header->addWidget(openInStudio_);
    StudioIconButton* close = makeCloseButton(this, controller_);
    header->addWidget(close);
    column->addLayout(header);

    // Prompt.
    auto* prompt = new QHBoxLayout;
    prompt->addWidget(shelfText(localized(session_.promptKey), shelfFont(12.5, QFont::DemiBold, s),
                                    ElidedLabel::Tone::primary, this),
                      1);
    prompt->addWidget(shelfText(localized(BRIMORA_TEXT("Esc to cancel")), shelfFont(11, QFont::Normal, s),
                                    ElidedLabel::Tone::secondary, this));
    column->addLayout(prompt);

    if (const QList<QuickDropOption>* options = session_.mode.options()) {
        // An empty list also lands here and adds no cards; the stretch at the end of the
        // constructor then fills the space.
        if (options->size() <= 4) {
            // Cards keep 2 px around them to grow into when hovered: 4 between them shows as 8.
            auto* row = new QHBoxLayout;
            row->setSpacing(4);
            for (const QuickDropOption& option : *options) {
                auto* card = new QuickDropOptionCard(option, session_.theme, s, this);
                card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
                card->setContentsMargins(2, 2, 2, 2);
                cards_.append(card);
                row->addWidget(card, 1);
            }
            column->addLayout(row, 1);
        } else {
            grid_ = new QScrollArea(this);
            grid_->setObjectName(QStringLiteral("optionGrid"));
            grid_->setFrameShape(QFrame::NoFrame);
            // layoutGrid() sets the content's size; a resizable scroll area would override it.
            grid_->setWidgetResizable(false);
            grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Three columns by two rows hold six cards, so the bar is allowed from the seventh on.
            grid_->setVerticalScrollBarPolicy(options->size() > 6 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            grid_->viewport()->setAutoFillBackground(false);
            auto* content = new QWidget;
            content->setAutoFillBackground(false);
            // The cards are children of content, which setWidget() hands to the scroll area. No
            // layout holds them, so they get their places from layoutGrid().
            for (const QuickDropOption& option : *options)
                cards_.append(new QuickDropOptionCard(option, session_.theme, s, content));
            grid_->setWidget(content);
            // The scroll area paints the content's background unless told not to.
            content->setAutoFillBackground(false);
            column->addWidget(grid_, 1);
        }
    } else if (const QuickDropPromptMode::PDFPassword* mode = session_.mode.password()) {
        auto* form = new QVBoxLayout;
        form->setSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        password_ = new QLineEdit(this);
        password_->setObjectName(QStringLiteral("pdfPassword"));
        password_->setEchoMode(QLineEdit::Password);
        password_->setPlaceholderText(localized(mode->isLocked ? BRIMORA_TEXT("Enter PDF password")
                                                               : BRIMORA_TEXT("Set open password")));
        row->addWidget(password_, 1);
        auto* submit = new StudioButton(localized(mode->isLocked ? BRIMORA_TEXT("Unlock Now") : BRIMORA_TEXT("Lock Now")),
                                        StudioPrimaryButtonStyle{session_.theme, false}, this);
        submit->setControlSize(StudioControlSize::small);
        row->addWidget(submit);
        // Return and the button share this handler. It copies onSubmit before the call, so the
        // callback may replace this view while it is still running. The text is passed on as
        // typed, even when empty.
        const auto send = [this] {
            const QuickDropPromptMode::PDFPassword* prompt = session_.mode.password();
            if (prompt && prompt->onSubmit) {
                const auto onSubmit = prompt->onSubmit;
                onSubmit(password_->text());
            }
        };
        connect(password_, &QLineEdit::returnPressed, this, send);
        connect(submit, &StudioButton::clicked, this, send);
        form->addLayout(row);
        // The error line and the link share one place: an error that is set and not empty replaces
        // the link.
        if (mode->initialError && !mode->initialError->isEmpty()) {
            auto* line = new QHBoxLayout;
            line->setSpacing(4);
            line->addWidget(symbolView(QStringLiteral("exclamationmark.triangle.fill"), 11.5, s, systemRed, this));
            auto* error = shelfText(*mode->initialError, shelfFont(11.5, QFont::Medium, s), ElidedLabel::Tone::custom, this);
            error->setColor(systemRed);
            line->addWidget(error, 1);
            form->addLayout(line);
        } else {
            form->addWidget(new LinkText(localized(BRIMORA_TEXT("More options…")), shelfFont(11.5, QFont::Medium, s),
                                         [this] {
                                             if (std::function<void()> open = session_.openInStudio)
                                                 open();
                                         },
                                         this));
        }
        column->addLayout(form);
        column->addStretch(1);
        password_->setFocus();
        // Window managers may hand the focus over late: ask again.
        QTimer::singleShot(60, password_, [field = password_] { field->setFocus(); });
    }
    if (!grid_ && !password_ && cards_.isEmpty())
        column->addStretch(1);
}

DropShelfQuickOptionsView::~DropShelfQuickOptionsView()
{
    // The base class deletes the child widgets after this body, so the field still exists here.
    if (password_)
        password_->clear();
}

// Places the cards in three columns and gives the content a size to scroll. The result depends
// just on the current sizes and the card count, so it can run repeatedly.
void DropShelfQuickOptionsView::layoutGrid()
{
    if (!grid_ || cards_.isEmpty())
        return;
    // Each card keeps 2 px to grow into: 4 between cells shows as 8 between cards.
    const int spacing = 4;
    const QSize viewport = grid_->viewport()->size();
    const int columns = 3;
    // Rounds up: 7 cards give (7 + 2) / 3 = 3 rows.
    const int rows = int((cards_.size() + columns - 1) / columns);
    // Beyond six cards the bar's width is taken off whether it is showing or not, so the cell
    // width does not depend on its state.
    const int barRoom = cards_.size() > 6 ? grid_->verticalScrollBar()->sizeHint().width() : 0;
    const int width = std::max(0, grid_->width() - barRoom);
    // Kept fractional and rounded per column so the error does not add up: at width 300 a cell is
    // 292 / 3 = 97.33, the third column starts at 202.67, rounded to 203, and with 97 px ends
    // exactly at 300.
    const double cellWidth = (width - spacing * (columns - 1)) / double(columns);
    // Two rows fill the viewport: height 164 gives (164 - 4) / 2 = 80. Under 132 the minimum of 64
    // takes over.
    const int cellHeight = std::max(64, (viewport.height() - spacing) / 2);
    QWidget* content = grid_->widget();
    content->resize(width, rows * cellHeight + (rows - 1) * spacing);
    for (qsizetype i = 0; i < cards_.size(); ++i) {
        const int column = int(i % columns);
        const int row = int(i / columns);
        const QRect cell(int(std::lround(column * (cellWidth + spacing))), row * (cellHeight + spacing),
                         int(std::lround(cellWidth)), cellHeight);
        cards_[i]->setContentsMargins(2, 2, 2, 2);
        cards_[i]->setGeometry(cell);
    }
}

void DropShelfQuickOptionsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
    // A second pass from the event loop catches a viewport size that settles after this handler;
    // with the view as context it is dropped if the view is deleted first.
    QTimer::singleShot(0, this, &DropShelfQuickOptionsView::layoutGrid);
}
