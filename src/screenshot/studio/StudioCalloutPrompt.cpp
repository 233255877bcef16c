/*
 * Asks for a callout's text and makes sure that the page hears of the outcome at most once. The
 * constructor reads the editing id and the draft from the page's annotation editor, so both must
 * be set before the dialog is built, and typing writes the draft back. The dialog then ends
 * through commit(), done() or dismiss(), which share closing_: the first to run sets it, and it is
 * never cleared, so an instance serves a single prompt.
 */
#include "screenshot/studio/StudioCalloutPrompt.h"

#include "screenshot/studio/ScreenshotStudioView.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

StudioCalloutPrompt::StudioCalloutPrompt(ScreenshotStudioView& page, ThemeManager& themeManager,
                                         LocalizationCenter& l10n, ToolTheme theme, QWidget* parent)
    : QDialog(parent)
    , page_(page)
{
    setWindowModality(Qt::WindowModal);
    // A null id means a new label; otherwise an existing one is edited. This picks both the title
    // and the confirm button's caption.
    const bool editing = !page.annotations().editingTextAnnotationID().isNull();
    const QString title = l10n.localized(editing ? QStringLiteral("Edit Text") : QStringLiteral("Add Annotation Text"));
    setWindowTitle(title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    title_ = new QLabel(title, this);
    title_->setFont(studioFont(StudioTextStyle::cardTitle, themeManager.fontScale()));
    column->addWidget(title_);

    // The draft is passed in before textChanged is connected, so filling the field does not write
    // it back.
    field_ = new QLineEdit(page.annotations().draftTextValue(), this);
    field_->setPlaceholderText(l10n.localized(QStringLiteral("Type callout text…")));
    field_->setFixedWidth(fieldWidth);
    connect(field_, &QLineEdit::textChanged, this,
            [this](const QString& text) { page_.annotations().setDraftTextValue(text); });
    connect(field_, &QLineEdit::returnPressed, this, &StudioCalloutPrompt::commit);
    column->addWidget(field_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    cancel_ = new StudioButton(l10n.localized(QStringLiteral("Cancel")),
                               StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false}, themeManager,
                               this);
    confirm_ = new StudioButton(l10n.localized(editing ? QStringLiteral("Update") : QStringLiteral("Add")),
                                StudioPrimaryButtonStyle{theme, false}, themeManager, this);
    connect(cancel_, &QAbstractButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(confirm_, &QAbstractButton::clicked, this, &StudioCalloutPrompt::commit);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
}

void StudioCalloutPrompt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The field is the timer's context object, so the call is dropped if the dialog is deleted
    // during the delay.
    QTimer::singleShot(focusDelayMs, field_, [field = QPointer<QLineEdit>(field_)] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

void StudioCalloutPrompt::commit()
{
    if (closing_)
        return;
    // Set before the call because commitCalloutText() closes the page's prompt state. If that
    // leads back into dismiss() or done(), the flag keeps the commit from being repeated or
    // followed by a cancel.
    closing_ = true;
    page_.annotations().commitCalloutText();
    QDialog::done(QDialog::Accepted);
}

void StudioCalloutPrompt::dismiss()
{
    if (closing_)
        return;
    closing_ = true;
    QDialog::done(QDialog::Rejected);
}

// QDialog sends accept() and reject(), and with them Escape and the window's close button, through
// this virtual method. Commit and dismiss call the base version directly, so they do not cancel.
void StudioCalloutPrompt::done(int result)
{
    if (closing_) {
        QDialog::done(result);
        return;
    }
    closing_ = true;
    page_.annotations().cancelCalloutText();
    QDialog::done(result);
}
