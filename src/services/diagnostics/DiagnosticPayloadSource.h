#pragma once

#include <QByteArray>
#include <QList>
#include <functional>

// One report of the system's diagnostic feed: how many diagnostics of each kind
// it holds, and the report itself as JSON.
struct DiagnosticPayload {
    int crashCount = 0;
    int hangCount = 0;
    int cpuExceptionCount = 0;
    int diskWriteExceptionCount = 0;
    QByteArray jsonRepresentation;
};

// A system feed of crash and hang reports. Receivers may be called on any thread.
class DiagnosticPayloadSource {
public:
    using Receiver = std::function<void(const QList<DiagnosticPayload>&)>;

    virtual ~DiagnosticPayloadSource() = default;
    // False where the system keeps no such feed; the About tab says so.
    virtual bool isAvailable() const = 0;
    virtual void addSubscriber(Receiver receiver) = 0;
    virtual void removeSubscriber() = 0;
};
