#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class AboutAppIcon;
class AboutUpdateStatusView;
class FileReveal;
class LocalDiagnosticsManager;
class LocalizationCenter;
class QLabel;
class QPushButton;
class StudioButton;
class ThemeManager;
class UpdateChecker;
#include "services/notices/ThirdPartyLicensesSheet.h"

// The application's icon, version, statement, links and local diagnostics.
class AboutSettingsTab : public QWidget {
    Q_OBJECT
public:
    using OpenURL = std::function<void(const QUrl&)>;

    explicit AboutSettingsTab(QWidget* parent = nullptr);
    // reveal null: folders are shown by the desktop's file manager; openURL
    // empty: pages open in the default browser; updateChecker null: the shared one.
    AboutSettingsTab(ThemeManager& themeManager, LocalizationCenter& l10n, LocalDiagnosticsManager& diagnostics,
                     FileReveal* reveal = nullptr, OpenURL openURL = {}, UpdateChecker* updateChecker = nullptr,
                     QWidget* parent = nullptr);

    static constexpr int spacing = 14;
    static constexpr int horizontalPadding = 20;
    static constexpr int statementMaximumWidth = 500;
    static constexpr int linkSpacing = 10;
    static constexpr int diagnosticsSpacing = 8;

    // The product's page, as the update checker knows it; empty in a build
    // without an update server.
    QUrl websiteURL() const;
    // The application's version, or "1.0.0" when it has none.
    static QString shortVersion(const QString& applicationVersion);
    // The build number the build defines, or "1".
    static QString buildNumber();

    // The number of stored diagnostic reports as last counted. It is counted
    // when the tab is built or shown and when its window becomes active, never
    // while painting.
    int diagnosticsCount() const { return diagnosticsCount_; }
    void refreshDiagnosticsCount();

    void checkForUpdates();
    void openWebsite();
    void showThirdPartyLicenses();
    // Creates the folder when it is missing, then shows it in the file manager.
    void revealDiagnosticsFolder();

    QLabel* titleLabel() const { return title_; }
    QLabel* versionLabel() const { return version_; }
    QLabel* statementLabel() const { return statement_; }
    QLabel* diagnosticsLabel() const { return diagnostics_; }
    QPushButton* showFolderButton() const { return showFolder_; }
    StudioButton* checkForUpdatesButton() const { return checkForUpdates_; }
    AboutUpdateStatusView* updateStatusView() const { return updateStatus_; }
    StudioButton* websiteButton() const { return website_; }
    StudioButton* licensesButton() const { return licenses_; }
    // The notices sheet while it is open.
    ThirdPartyLicensesSheet* licensesSheet() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();
    void applyTheme();
    void applyDiagnosticsCount();
    void applyUpdateStatus();

    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    LocalDiagnosticsManager& diagnosticsManager_;
    FileReveal* reveal_;
    OpenURL openURL_;
    UpdateChecker& updateChecker_;
    int diagnosticsCount_ = 0;

    AboutAppIcon* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* statement_ = nullptr;
    StudioButton* checkForUpdates_ = nullptr;
    AboutUpdateStatusView* updateStatus_ = nullptr;
    StudioButton* website_ = nullptr;
    StudioButton* licenses_ = nullptr;
    QLabel* diagnostics_ = nullptr;
    QPushButton* showFolder_ = nullptr;
    QPointer<ThirdPartyLicensesSheet> sheet_;
};
