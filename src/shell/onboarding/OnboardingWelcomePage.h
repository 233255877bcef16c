#pragma once

#include <QList>
#include <QWidget>

class LocalizationCenter;
class OnboardingFeatureCard;
class QLabel;
class ThemeManager;

// Step 0 of the setup guide: the application's icon and name, the privacy
// badge and four feature cards in two columns.
class OnboardingWelcomePage : public QWidget {
    Q_OBJECT
public:
    OnboardingWelcomePage(ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QLabel* privacyBadge() const { return privacy_; }
    const QList<OnboardingFeatureCard*>& featureCards() const { return cards_; }

private:
    void retranslate();
    void applyStyle();

    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* privacy_ = nullptr;
    QList<OnboardingFeatureCard*> cards_;
};
