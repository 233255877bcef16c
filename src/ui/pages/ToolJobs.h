#pragma once

#include "framework/jobs/Job.h"

#include <QList>
#include <QString>

#include <optional>

// The jobs of one tool, in the list's order (the engine's list is newest first).
QList<Job*> toolJobs(const QList<Job*>& jobs, const QString& toolID);

// What a tool page's header shows about the tool's jobs.
struct ToolJobStatus {
    enum class Kind { none, running, history };
    Kind kind = Kind::none;
    // running: the newest running job; history: the newest job.
    Job* job = nullptr;
    // history: how many jobs the tool has.
    qsizetype count = 0;

    friend bool operator==(const ToolJobStatus&, const ToolJobStatus&) = default;
};
ToolJobStatus toolJobStatus(const QList<Job*>& jobs, const QString& toolID);

// progress × 100 rounded half away from zero, not clamped (1.2 shows 120);
// nothing for a progress that is not a finite number. Far-out values are held
// to ±999999 so the text stays short.
std::optional<long long> jobPercent(double progress);
// "50%", or "–" when there is no number.
QString jobPercentText(double progress);
