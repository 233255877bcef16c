#pragma once

#include "navigation/SidebarSelection.h"
#include "framework/ToolManifest.h"
#include "services/purge/PurgeLevel.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

class AppLifecyclePreferences;
class MemoryPurgeCenter;
class ToolRegistry;

// The Studio's navigation state and the one road by which files and tool
// requests from anywhere reach a tool. The Studio window shows what it holds.
class AppNavigation : public QObject {
    Q_OBJECT
public:
    AppNavigation(ToolRegistry& registry, AppLifecyclePreferences& lifecycle, int feedbackClearDelayMs = 4500,
                  QObject* parent = nullptr);
    ~AppNavigation() override;
    static AppNavigation& shared();

    // Registers the "appNavigation" purge handler and the selection hook with a
    // purge center; construction attaches the shared one.
    void attachPurgeCenter(MemoryPurgeCenter& center);
    // Drops held files by level: all of them for aggressive, all but the active
    // tool's for soft.
    void purgeCachedFiles(const PurgeLevel& level);

    SidebarSelection selection() const { return selection_; }
    void setSelection(const SidebarSelection& selection);

    const QHash<QString, QList<QUrl>>& initialFilesByTool() const { return initialFilesByTool_; }
    const QHash<QString, QString>& preferredSubtabByTool() const { return preferredSubtabByTool_; }
    const QHash<QString, QUuid>& initialFilesRevisionByTool() const { return initialFilesRevisionByTool_; }
    // What is held for one tool, read together: its files, its preferred sub-tab
    // and the revision of the hand-over (none where nothing was handed over).
    struct ToolHandOver {
        QList<QUrl> files;
        std::optional<QString> subtab;
        std::optional<QUuid> revision;
    };
    ToolHandOver handOver(const QString& toolID) const;
    // A tool page calls this once it has taken its files.
    void forgetInitialFiles(const QString& toolID);

    const QList<QUrl>& pendingDroppedFiles() const { return pendingDroppedFiles_; }
    const QList<ToolManifest>& candidateManifests() const { return candidateManifests_; }
    void clearPendingDrop();

    std::optional<QString> dropFeedbackMessage() const { return dropFeedbackMessage_; }
    // The banner's Dismiss.
    void clearDropFeedbackMessage();

    bool isMainWindowVisible() const { return isMainWindowVisible_; }
    void setMainWindowVisible(bool visible);

    bool pendingOpenMainWindow() const { return pendingOpenMainWindow_; }
    void setWindowOpener(std::function<void()> opener);

    // Selects the tool, hands it the files and sub-tab, shows the Studio window.
    void openTool(const QString& toolID, const QList<QUrl>& files = {},
                  const std::optional<QString>& subtab = std::nullopt);
    // Sends files to the one tool that takes them, offers a choice for several,
    // or shows the unsupported-file line for none. False when no file exists.
    bool routeFiles(const QList<QUrl>& files, const std::optional<QString>& preferredToolID = std::nullopt);
    // Selects a tool from inside the Studio, dropping what was held for it.
    void consumeInitialFiles(const QString& toolID);
    // The one way the Studio window is shown.
    void showMainWindow();
    // A modal flag (onboarding, the bug report) changed: a presented one brings
    // the Studio up. Fed by onboarding here; higher layers feed their own flags.
    void modalFlagDidChange(bool presented);

    QList<ToolManifest> matchingManifests(const QList<QUrl>& files) const;

Q_SIGNALS:
    void selectionChanged();
    void initialFilesChanged();
    void pendingDropChanged();
    void dropFeedbackMessageChanged();
    void mainWindowVisibleChanged(bool visible);

private:
    void setDropFeedbackMessage(std::optional<QString> message);
    void clearDropFeedbackAfterDelay(const QString& message);

    void detachPurgeCenter();
    std::optional<QString> selectedToolID() const;

    ToolRegistry& registry_;
    AppLifecyclePreferences& lifecycle_;
    QPointer<MemoryPurgeCenter> purgeCenter_;

    SidebarSelection selection_;
    QHash<QString, QList<QUrl>> initialFilesByTool_;
    QHash<QString, QString> preferredSubtabByTool_;
    QHash<QString, QUuid> initialFilesRevisionByTool_;
    QList<QUrl> pendingDroppedFiles_;
    QList<ToolManifest> candidateManifests_;
    std::optional<QString> dropFeedbackMessage_;
    bool isMainWindowVisible_ = true;
    QTimer dropFeedbackClearTimer_;
    QString dropFeedbackClearText_;
    std::function<void()> windowOpener_;
    bool pendingOpenMainWindow_ = false;
};
