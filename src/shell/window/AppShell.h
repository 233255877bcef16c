#pragma once

#include "services/theme/Appearance.h"
#include "shell/window/StudioShellContext.h"

#include <QPointer>
#include <QWidget>

class BugReportModalView;
class CommandPaletteModal;
class OnboardingModalView;
class QHBoxLayout;
class QVBoxLayout;
class StudioSidebar;
class ToolChooserDialog;

// The root view of the Studio window. While the navigation says the window is
// meant to be on screen it holds the sidebar, a one-point separator and the
// selected page, with the command palette laid over them while it is open;
// otherwise it holds nothing at all, so a closed Studio keeps no page, preview
// or overlay alive. Each time the window comes back everything is built anew.
//
// Layers, back to front: the main row, the command palette, onboarding, then
// the bug-report form. restackLayers() keeps that order. An open palette stays
// open but hidden while the guide or the form lies in front of it.
class AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(StudioShellContext context, QWidget* parent = nullptr);
    ~AppShell() override;

    const StudioShellContext& context() const { return context_; }
    void setOpenSettings(std::function<void()> openSettings);

    bool hasContent() const { return mainRow_ != nullptr; }
    StudioSidebar* sidebar() const { return sidebar_; }
    // The page in the detail area: a HomeView, a TaskHistoryView or a tool's page.
    QWidget* detailPage() const { return detail_; }
    // "home", "history" or the tool page's identity ("<tool id>-<revision or 0>").
    const QString& detailIdentity() const { return detailKey_; }
    // Pages built since the shell was made, of any kind.
    int pageBuildCount() const { return pageBuildCount_; }

    bool showCommandPalette() const;
    void setShowCommandPalette(bool shown);
    // Ctrl+K: opens or closes the palette, except while onboarding is shown.
    void toggleCommandPalette();
    CommandPaletteModal* commandPalette() const;
    // The setup guide, present while the lifecycle says it is shown and there is content.
    OnboardingModalView* onboarding() const;

    ToolChooserDialog* toolChooser() const;
    // The bug-report sheet, present while the reporter says it is shown and there is content.
    BugReportModalView* bugReport() const;

    // Opaque, under the whole window.
    static QColor backgroundColor(ColorScheme scheme);
    // A page being replaced carries this property until it is gone.
    static constexpr auto discardedProperty = "brimoraDiscarded";
    // Tool pages carry their identity in this property.
    static constexpr auto toolPageProperty = "brimoraToolPage";

Q_SIGNALS:
    // Content built or torn down, a new page, the palette or the chooser up or down.
    void contentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mainWindowVisibilityDidChange(bool visible);
    void buildContent();
    void tearDownContent();
    void refreshDetail();
    QWidget* buildToolPage(const QString& toolID);
    void applySidebarWidth();
    void restackLayers();
    void refreshOnboarding();
    void refreshBugReport();
    void applyCoveredLayers();
    void refreshToolChooser();
    void centreToolChooser();
    void removeToolChooser();

    StudioShellContext context_;
    QWidget* mainRow_ = nullptr;
    StudioSidebar* sidebar_ = nullptr;
    QWidget* detailArea_ = nullptr;
    QVBoxLayout* detailLayout_ = nullptr;
    QPointer<QWidget> detail_;
    QString detailKey_;
    bool buildingPage_ = false;
    int pageBuildCount_ = 0;
    QPointer<CommandPaletteModal> palette_;
    QPointer<OnboardingModalView> onboarding_;
    QPointer<BugReportModalView> bugReport_;
    QPointer<ToolChooserDialog> chooser_;
};
