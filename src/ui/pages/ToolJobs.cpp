/*
 * Filters a mixed job list down to one tool, then reduces that to the status and percentage text
 * that a tool page can show.
 */
#include "ui/pages/ToolJobs.h"

#include <algorithm>
#include <cmath>

QList<Job*> toolJobs(const QList<Job*>& jobs, const QString& toolID)
{
    QList<Job*> result;
    for (Job* job : jobs) {
        if (job->toolID() == toolID)
            result.append(job);
    }
    return result;
}

ToolJobStatus toolJobStatus(const QList<Job*>& jobs, const QString& toolID)
{
    const QList<Job*> mine = toolJobs(jobs, toolID);
    if (mine.isEmpty())
        return {};
    const auto running = std::find_if(mine.begin(), mine.end(), [](Job* job) { return job->state().isRunning(); });
    if (running != mine.end())
        return {ToolJobStatus::Kind::running, *running, 0};
    // A running job wins over newer finished ones; first() is valid because the empty case has
    // returned.
    return {ToolJobStatus::Kind::history, mine.first(), mine.size()};
}

std::optional<long long> jobPercent(double progress)
{
    if (!std::isfinite(progress))
        return std::nullopt;
    // Clamping before llround() keeps the value within long long: 1e30 becomes 999999, while 0.125
    // gives 12.5 and rounds to 13.
    const double percent = std::clamp(progress * 100.0, -999999.0, 999999.0);
    return std::llround(percent);
}

QString jobPercentText(double progress)
{
    const auto percent = jobPercent(progress);
    return percent ? QString::number(*percent) + QLatin1Char('%') : QStringLiteral("\u2013");
}
