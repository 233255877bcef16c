#pragma once

#include "services/theme/ToolTheme.h"
#include "video/converter/store/VideoSuiteTab.h"

#include <QWidget>

class LocalizationCenter;
class QVBoxLayout;
class StudioCard;
class ThemeManager;

// One sub-tab's section of the Video Studio page: its card (looked-up title,
// symbol, the tool's colour, padding 12) holding the tab's content, and the
// tab's run controls under it. A tab that has no content yet shows the card alone.
class VideoTabSection : public QWidget {
    Q_OBJECT
public:
    VideoTabSection(VideoSuiteTab tab, const ToolTheme& theme, ThemeManager& themeManager,
                    const LocalizationCenter& l10n, QWidget* parent = nullptr);

    static QString cardTitle(VideoSuiteTab tab);
    static QString cardSymbol(VideoSuiteTab tab);
    static int contentSpacing(VideoSuiteTab tab);

    VideoSuiteTab tab() const { return tab_; }
    StudioCard* card() const { return card_; }
    // The card's content, stacked leading with the tab's spacing.
    QVBoxLayout* content() const { return content_; }
    // Items of the page column after the card, at their own width by default.
    void addRunControls(QWidget* controls, Qt::Alignment alignment = Qt::AlignLeft);

private:
    VideoSuiteTab tab_;
    StudioCard* card_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};
