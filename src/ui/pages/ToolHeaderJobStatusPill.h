#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/pages/StudioPageContext.h"
#include "ui/pages/ToolJobs.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

class CapsuleLabel;
class RunningJobStatusCapsule;

// The job status of a tool page's header: nothing while the tool has no job;
// the newest running job's capsule while one runs; otherwise the outcome of the
// newest job and the number of jobs, as a button that opens the task history.
class ToolHeaderJobStatusPill : public QWidget {
    Q_OBJECT
public:
    ToolHeaderJobStatusPill(QString toolID, const ToolTheme& theme, StudioPageContext context,
                            QWidget* parent = nullptr);

    const ToolJobStatus& status() const { return status_; }
    RunningJobStatusCapsule* runningCapsule() const { return capsule_; }
    CapsuleLabel* historyButton() const { return history_; }

    // "History (3)" in the language in force.
    QString historyText() const;

private:
    void refresh();
    void watchJobs();
    void showHistory();
    void applyTexts();
    void applyTheme();

    QString toolID_;
    ToolTheme theme_;
    StudioPageContext context_;
    ToolJobStatus status_;
    RunningJobStatusCapsule* capsule_ = nullptr;
    CapsuleLabel* history_ = nullptr;
    QList<QMetaObject::Connection> jobWatches_;
};
