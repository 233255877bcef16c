#pragma once

#include "services/futures/ThenIfNewest.h"

#include <QWidget>

class AppLifecyclePreferences;
class LocalizationCenter;
class QLabel;
class StudioButton;
class ThemeManager;

// The amber card on the home page while screen access or input control is
// missing: it offers the setup guide at its permissions step. It probes the
// two when asked (the page asks when shown) and whenever Brimora becomes
// active, and stays hidden while the guide itself is on screen.
class HomePermissionCard : public QWidget {
    Q_OBJECT
public:
    HomePermissionCard(AppLifecyclePreferences& lifecycle, ThemeManager& themeManager, LocalizationCenter& l10n,
                       QWidget* parent = nullptr);

    bool missingCorePermissions() const { return missingCorePermissions_; }
    // Probes screen access, then input control only when screen access is
    // held, off the GUI thread; the card follows once the answer is back.
    void refreshMissingCorePermissions();
    // Shows the setup guide at its permissions step.
    void openSetupGuide();

    QString shownTitle() const;
    QString shownSubtitle() const;
    StudioButton* setupGuideButton() const { return button_; }

Q_SIGNALS:
    // A refresh reached the card (changed or not).
    void refreshed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeMissing(bool missing);
    void applyVisibility();
    void applyTexts();
    void applyFonts();
    void applyColors();

    AppLifecyclePreferences& lifecycle_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    bool missingCorePermissions_ = false;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    StudioButton* button_ = nullptr;
    NewestRequest probes_;
};
