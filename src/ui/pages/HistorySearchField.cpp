/*
 * Puts a symbol, a frameless line edit and a clear button in one row on a tinted panel. The line
 * edit holds the only copy of the text, and its change signal drives both the clear button's
 * visibility and this widget's own signal. Fonts and colours are set in applyTheme(), which runs
 * at construction, on a theme change and on a palette change.
 */
#include "ui/pages/HistorySearchField.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>

#include <cmath>

HistorySearchField::HistorySearchField(ThemeManager& themeManager, QWidget* parent)
    : TintedPanel(9, 0.05, 0.1, parent)
    , themeManager_(themeManager)
{
    setFixedWidth(fieldWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(7);
    glass_ = new StudioSymbolView(QStringLiteral("magnifyingglass"), 12, this);
    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    edit_->setClearButtonEnabled(false);
    // Plain: the panel behind it is the field.
    edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    clear_ = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), 13, 16, this);
    clear_->hide();
    row->addWidget(glass_, 0, Qt::AlignVCenter);
    row->addWidget(edit_, 1, Qt::AlignVCenter);
    row->addWidget(clear_, 0, Qt::AlignVCenter);

    // Typing, setText() and the clear button all arrive here, so listeners hear of changes made by
    // code as well as by the user. Setting the text it already holds emits nothing.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
    connect(clear_, &QAbstractButton::clicked, edit_, &QLineEdit::clear);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &HistorySearchField::applyTheme);
    // Comes last because applyTheme() uses the symbol view and the line edit created above.
    applyTheme();
}

QString HistorySearchField::text() const { return edit_->text(); }
void HistorySearchField::setText(const QString& text) { edit_->setText(text); }
void HistorySearchField::setPlaceholderText(const QString& text) { edit_->setPlaceholderText(text); }

void HistorySearchField::applyTheme()
{
    const double scale = themeManager_.fontScale();
    edit_->setFont(studioFont(StudioTextStyle::body, scale));
    const QFont subtitle = studioFont(StudioTextStyle::subtitle, scale);
    // The symbol follows the scaled subtitle font: a height of 15 gives 12.75, rounded to 13. This
    // replaces the side given at construction.
    glass_->setSide(std::round(QFontMetricsF(subtitle).height() * 0.85));
    glass_->setColor(StudioControlColors::secondaryOf(*this));
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::PlaceholderText, StudioControlColors::secondaryOf(*this));
    edit_->setPalette(palette);
}

void HistorySearchField::changeEvent(QEvent* event)
{
    // applyTheme() sets the palette of the child edit, not of this widget, so handling the change
    // here does not trigger itself again.
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
    TintedPanel::changeEvent(event);
}
