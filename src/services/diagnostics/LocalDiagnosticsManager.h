#pragma once

#include "services/diagnostics/DiagnosticPayloadSource.h"
#include "services/diagnostics/LocalDiagnosticSummary.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <memory>

// Keeps short summaries of the system's crash and hang reports on this
// computer, never sending them anywhere: one JSON file per report in its
// folder, the ten newest kept. Safe to use from any thread.
class LocalDiagnosticsManager {
public:
    static constexpr int maximumSummaryCount = 10;

    LocalDiagnosticsManager(QString directory, std::unique_ptr<DiagnosticPayloadSource> source);
    ~LocalDiagnosticsManager();

    // The application's manager; its folder (the data folder's "Diagnostics")
    // is given once at start-up, before first use.
    static LocalDiagnosticsManager& shared();
    static void setSharedDirectory(const QString& directory);

    QString directory() const { return directory_; }
    bool isFeedAvailable() const { return source_->isAvailable(); }
    bool isStarted() const;

    void subscribe();
    void unsubscribe();
    // Called by the source, on a thread of its choosing.
    void didReceive(const QList<DiagnosticPayload>& payloads);
    // Every readable summary of the folder, newest first.
    QList<LocalDiagnosticSummary> loadSummaries() const;

private:
    void write(const LocalDiagnosticSummary& summary);
    void pruneOldSummaries();
    QStringList summaryFileNames() const;

    const QString directory_;
    const std::unique_ptr<DiagnosticPayloadSource> source_;
    mutable QMutex lock_;
    bool started_ = false;
};

// QCoreApplication::applicationVersion(), or "1.2.0" when it is not set.
QString diagnosticsAppVersion();
// The build number the build defines, or "10".
QString diagnosticsAppBuild();
