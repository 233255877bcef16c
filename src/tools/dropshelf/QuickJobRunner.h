#pragma once

#include "framework/jobs/JobEngine.h"
#include "tools/dropshelf/PDFPasswordPrompter.h"
#include "tools/dropshelf/QuickDropPresetRecord.h"
#include "tools/dropshelf/ShelfStage.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class DropShelfPlacement;
struct DropShelfServices;

// What a quick job shows while it runs and where it goes when it ends.
struct QuickJobDisplay {
    // Turns a finished quick job into the completed stage; nothing leaves the
    // stage as it is (a builder may have shown a failure itself).
    using ResultBuilder = std::function<std::optional<QuickDropResult>(const Job& job)>;

    QString title;    // already looked up
    QString subtitle; // already looked up
    QString symbol;
    ToolTheme theme;
    QString toolID;
    std::optional<QuickDropSession> previousSession;
    std::function<void()> openInStudio;
    ResultBuilder resultBuilder;
};

// What a quick action is given by the runner.
struct QuickActionContext {
    QuickDropPresetRecord preset;
    ToolTheme theme;
    QList<QUrl> inputs;
    std::optional<QuickDropSession> previousSession;
    std::function<void()> openInStudio;
    // Every file of the drop, as dropped: the PDF actions pick their own from it.
    QList<QUrl> droppedFiles;
};

// The quick job runner: a chosen preset runs as a job of the engine; the
// shelf follows it through the running stage to its result, its failure, or a
// toast once the shelf has moved on.
class QuickJobRunner : public QObject {
    Q_OBJECT
public:
    static constexpr double quickToastSeconds = 5;

    QuickJobRunner(const DropShelfServices& services, DropShelfPlacement& placement);
    ~QuickJobRunner() override;

    Job* startQuickJob(const QuickJobDisplay& display, const std::optional<QUrl>& sourceURL, JobEngine::Work work);
    // reveal: none follows the engine's setting, false reveals nothing.
    Job* startQuickBatchJob(const QuickJobDisplay& display, const QString& jobTitle, const QList<QUrl>& inputs,
                            std::optional<bool> reveal, JobEngine::PerItem perItem);
    void showQuickFailure(const QString& message, const QuickJobDisplay& display);
    // "Save .TXT" of the completed stage.
    void saveResultText(const QString& text, const std::optional<QUrl>& sourceURL, const QString& symbol,
                        const ToolTheme& theme, const std::function<void()>& openInStudio);
    JobEngine& jobEngine() const;
    const QHash<QUuid, QMetaObject::Connection>& runningObservers() const { return runningObservers_; }

    // The session a result or toast belongs to, and the last options shown.
    const std::optional<QuickDropSession>& lastQuickSession() const { return lastQuickSession_; }
    void rememberSession(const QuickDropSession& session) { lastQuickSession_ = session; }
    void forgetLastSession() { lastQuickSession_.reset(); }
    // A new drag or stage: a job still running ends in a toast.
    void resetQuickSession();

Q_SIGNALS:
    // A job met a wrong password: the prompt it came from asks again, with the reason.
    void passwordRefused(const PDFPasswordPrompt& prompt);

private:
    struct TrackedJob;
    void trackJob(const QUuid& sessionID, Job* job, const QuickJobDisplay& display,
                  const std::optional<QUrl>& sourceURL);
    void finishQuickJob(const std::shared_ptr<TrackedJob>& tracked);
    void finishWithoutBuilder(const TrackedJob& tracked);
    void showStaleCompletionToast(const TrackedJob& tracked);
    void showToast(const QString& title, const QString& subtitle, const QString& symbol, const ToolTheme& theme,
                   const std::function<void()>& action);

    const DropShelfServices& services_;
    DropShelfPlacement& placement_;
    std::optional<QUuid> activeSessionID_;
    QHash<QUuid, QMetaObject::Connection> runningObservers_;
    std::optional<QuickDropSession> lastQuickSession_;
};
