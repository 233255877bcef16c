#pragma once

#include "screenshot/studio/StudioOutputRendering.h"
#include "services/purge/PurgeScheduler.h"
#include "services/theme/ToolTheme.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class AppNavigation;
class JobEngine;
class LocalizationCenter;
class PinnedScreenshotManager;
class ScreenshotStudioStore;
class StudioToastController;
class ToolRegistry;

// What the Studio does with its styled result: copy it, copy it and leave,
// pin it, save it as PNG or JPEG, or hand it to the background remover. Each
// action takes the source and document when it starts, renders the full-size
// output on the thread pool and reports in the store's status line (Copy &
// Close with a toast). An action without a source in memory does nothing.
class StudioOutputActions : public QObject {
    Q_OBJECT
public:
    static constexpr int copyFeedbackMs = 1600;
    static constexpr double toastSeconds = 2.6;

    // What the actions work with; an empty member stands for the process-wide one.
    struct Services {
        ScreenshotStudioStore* store = nullptr;
        AppNavigation* navigation = nullptr;
        ToolRegistry* registry = nullptr;
        JobEngine* jobEngine = nullptr;
        StudioToastController* toasts = nullptr;
        PinnedScreenshotManager* pins = nullptr;
        LocalizationCenter* l10n = nullptr;
        // Ends the copy confirmation.
        std::unique_ptr<PurgeScheduler> scheduler;
        // Puts PNG bytes on the clipboard; false when the clipboard was not taken.
        std::function<bool(const QByteArray&)> copyToClipboard;
        // The save chooser: parent, proposed path and format in, the confirmed path out.
        std::function<std::optional<QString>(QWidget*, const QString&, bool asJPEG)> chooseSavePath;
        std::function<std::optional<QString>()> customOutputFolder;
        // Closes the application's windows, leaving the tray and the panels.
        std::function<void()> hideApplication;
        // Where the hand-off file goes (PrivateFolder::path()).
        std::function<std::expected<QString, QString>()> handOffFolder;
        // The render every action runs; a test may hold it back.
        StudioOutputRendering::Renderer render;
    };

    explicit StudioOutputActions(Services services, QObject* parent = nullptr);
    ~StudioOutputActions() override;

    // The page: the toast's colours and the save dialog's parent.
    void setTheme(const ToolTheme& theme) { theme_ = theme; }
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    void copyStyledImage();
    void copyStyledImageAndClose();
    void pinStyledImage();
    // The dialog runs first; the document is read once it has closed.
    void saveStyledImage(bool asJPEG);
    void sendToBackgroundRemover();

    // Whether the background remover is installed, so its button may show.
    bool canRemoveBackground() const;
    // The store's export name made safe, "Brimora-Screenshot" when nothing is left.
    QString exportBaseName() const;

    // Every window that closes as a window manager's close would: the ordinary
    // top-level windows, the settings window among them; panels and the tray stay.
    static void hideApplicationWindows();

Q_SIGNALS:
    // An action's result was applied (or it ended with nothing to apply).
    void actionFinished();

private:
    void applyHandOff(const std::expected<bool, CaptureFileError>& written, const QString& path);
    // "Save failed: %@" in the status line.
    void reportSaveFailure(const QString& reason);
    QString text(const QString& key) const;

    Services services_;
    ScreenshotStudioStore& store_;
    ToolTheme theme_;
    QPointer<QWidget> dialogParent_;
};
