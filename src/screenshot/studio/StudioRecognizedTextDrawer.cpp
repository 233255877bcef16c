/*
 * Builds the recognised-text panel and keeps its editor and the scan results in step in both
 * directions. Typing writes the editor's text into the results, whose change signal leads back to
 * showStoreText(); that compares before it writes, which ends the loop. The buttons hold no text
 * of their own: they call the page's recognised-text actions, which read the same results.
 * Language and theme signals refresh captions and fonts.
 */
#include "screenshot/studio/StudioRecognizedTextDrawer.h"

#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/StudioFindingsBanners.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/TintedPanel.h"

#include <QBoxLayout>
#include <QPlainTextEdit>

namespace {

constexpr double editorRadius = 8;
constexpr int editorMargin = 6;

// Returns the button it was given, so the size can be set around the construction itself.
StudioButton* miniButton(StudioButton* button)
{
    button->setControlSize(StudioControlSize::mini);
    return button;
}

} // namespace

StudioRecognizedTextDrawer::StudioRecognizedTextDrawer(ScreenshotStudioView& page, ThemeManager& themeManager,
                                                       LocalizationCenter& l10n, ToolTheme theme, QWidget* parent)
    : QWidget(parent), page_(page), results_(page.store().results()), themeManager_(themeManager), l10n_(l10n),
      theme_(std::move(theme))
{
    // The results reference points into the page's store, so page and store must outlive this
    // widget's use of them. The child widgets are owned through their Qt parents.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    title_ = new StudioSymbolLabel(QStringLiteral("doc.text.viewfinder"), this);
    // Captions start empty here; retranslate() sets them below and again on each language change.
    copy_ = miniButton(new StudioButton(QString(), StudioPrimaryButtonStyle{theme_, false}, themeManager_, this));
    save_ = miniButton(
        new StudioButton(QString(), StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager_, this));
    close_ = miniButton(new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                         themeManager_, this));
    header->addWidget(title_);
    header->addStretch(1);
    for (StudioButton* button : {copy_, save_, close_})
        header->addWidget(button);
    column->addLayout(header);

    // The primary text colour at 5 % behind the editor.
    auto* surface = new TintedPanel(editorRadius, 0.05, 0, this);
    // The fixed height belongs to the panel: 92 less a margin of 6 above and below leaves 80 for
    // the editor.
    surface->setFixedHeight(editorHeight);
    auto* inner = new QVBoxLayout(surface);
    inner->setContentsMargins(editorMargin, editorMargin, editorMargin, editorMargin);
    editor_ = new QPlainTextEdit(surface);
    editor_->setFrameShape(QFrame::NoFrame);
    // The text is painted on the viewport, a child widget with a background of its own, so both
    // fills must be off for the tint to show through.
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setAutoFillBackground(false);
    inner->addWidget(editor_);
    column->addWidget(surface);

    // The actions are fetched from the page at the click, not stored when the drawer is built.
    connect(copy_, &QAbstractButton::clicked, this, [this] { page_.recognizedText().copyRecognizedText(); });
    connect(save_, &QAbstractButton::clicked, this, [this] { page_.recognizedText().saveRecognizedText(); });
    connect(close_, &QAbstractButton::clicked, this, [this] { page_.recognizedText().closeRecognizedText(); });
    // Edits go straight into the store; copy and save read it from there.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { results_.setExtractedText(editor_->toPlainText()); });
    connect(&results_, &StudioScanResults::extractedTextChanged, this, &StudioRecognizedTextDrawer::showStoreText);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &StudioRecognizedTextDrawer::retranslate);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &StudioRecognizedTextDrawer::restyle);
    // The connections report later changes only, so these three calls set the first captions,
    // fonts and text. The results may already hold text when the drawer is created.
    retranslate();
    restyle();
    showStoreText();
}

QString StudioRecognizedTextDrawer::titleText() const { return title_->text(); }

void StudioRecognizedTextDrawer::retranslate()
{
    title_->setText(l10n_.localized(QStringLiteral("Recognized Text (OCR)")));
    copy_->setText(l10n_.localized(QStringLiteral("Copy Text")));
    save_->setText(l10n_.localized(QStringLiteral("Save .TXT")));
    close_->setText(l10n_.localized(QStringLiteral("Close")));
}

// Only the font scale is read anew; the title keeps the colour of the theme passed at
// construction.
void StudioRecognizedTextDrawer::restyle()
{
    const double scale = themeManager_.fontScale();
    title_->setLook(studioFont(StudioTextStyle::caption, scale, QFont::Bold), theme_.primary);
    editor_->setFont(studioFont(StudioTextStyle::mono, scale));
}

// Runs on each change of the stored text, whether it came from a recognition or from typing.
void StudioRecognizedTextDrawer::showStoreText()
{
    const QString text = results_.extractedText();
    // The editor's own edits come back here unchanged; leave its cursor alone then.
    if (editor_->toPlainText() != text)
        editor_->setPlainText(text);
    // Matches saveRecognizedText(), which ignores text that is empty after trimming. Copy stays
    // enabled.
    save_->setEnabled(!text.trimmed().isEmpty());
}
