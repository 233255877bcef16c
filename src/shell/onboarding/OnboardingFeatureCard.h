#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioCard.h"

class LocalizationCenter;
class LineLimitedLabel;

// One of the Welcome page's four features: the tool's badge, a bold title and
// a two-line detail, in a card of a fixed height. Title and detail are English
// texts, shown in the language in force.
class OnboardingFeatureCard : public StudioCard {
    Q_OBJECT
public:
    OnboardingFeatureCard(QString title, QString detail, QString symbol, ToolTheme theme, ThemeManager& themeManager,
                          LocalizationCenter& l10n, QWidget* parent = nullptr);

    static constexpr int contentHeight = 112;
    static constexpr double padding = 13;
    static constexpr double badgeSize = 38;

    const QString& englishTitle() const { return title_; }
    const QString& englishDetail() const { return detail_; }
    LineLimitedLabel* titleLabel() const { return titleLabel_; }
    LineLimitedLabel* detailLabel() const { return detailLabel_; }

private:
    void retranslate();
    void applyStyle();

    QString title_;
    QString detail_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    LineLimitedLabel* titleLabel_ = nullptr;
    LineLimitedLabel* detailLabel_ = nullptr;
};
