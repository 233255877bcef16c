/*
 * Builds the frame one tab is shown in: an outer column with the card first, and whatever
 * addRunControls appends below it. The constructor fills only the card's title, symbol and
 * spacing, looked up by tab; the caller adds the content and then the controls.
 */
#include "video/converter/pages/VideoTabSection.h"

#include "services/localization/LocalizationCenter.h"
#include "ui/controls/StudioCard.h"

#include <QVBoxLayout>

VideoTabSection::VideoTabSection(VideoSuiteTab tab, const ToolTheme& theme, ThemeManager& themeManager,
                                 const LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), tab_(tab)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(14);
    card_ = new StudioCard(l10n.localized(cardTitle(tab)), cardSymbol(tab), theme.primary, 12, themeManager, this);
    content_ = card_->contentLayout();
    content_->setSpacing(contentSpacing(tab));
    layout_->addWidget(card_);
}

QString VideoTabSection::cardTitle(VideoSuiteTab tab)
{
    // There is no default, so the compiler can warn when a new tab has no title.
    switch (tab) {
    case VideoSuiteTab::convert: return BRIMORA_TEXT("Encoding Pipeline");
    case VideoSuiteTab::compress: return BRIMORA_TEXT("Target File Size (MB)");
    case VideoSuiteTab::audio: return BRIMORA_TEXT("Audio Extraction");
    case VideoSuiteTab::trim: return BRIMORA_TEXT("Quick Video Trim");
    case VideoSuiteTab::subtitles: return BRIMORA_TEXT("Local Subtitles (On-Device)");
    case VideoSuiteTab::gif: return BRIMORA_TEXT("Video → Animated GIF");
    }
    return {};
}

QString VideoTabSection::cardSymbol(VideoSuiteTab tab) { return symbol(tab); }

int VideoTabSection::contentSpacing(VideoSuiteTab tab) { return tab == VideoSuiteTab::convert ? 10 : 12; }

void VideoTabSection::addRunControls(QWidget* controls, Qt::Alignment alignment)
{
    // With an alignment given, the layout keeps the controls at their preferred width and does not
    // stretch them across the column.
    layout_->addWidget(controls, 0, alignment);
}
