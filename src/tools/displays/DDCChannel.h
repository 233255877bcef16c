#pragma once

#include "platform/DdcBus.h"
#include "tools/displays/DdcProtocol.h"
#include "tools/displays/DisplayModels.h"

#include <QFuture>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SerialWorkQueue;

// What the matching needs to know of one active display, from its RandR EDID.
struct DDCDisplayFacts {
    quint32 id = 0;
    bool isBuiltIn = false;
    quint32 vendor = 0;
    quint32 model = 0;
    quint32 serial = 0;
    QString serialString;
};

// DDC/CI to external monitors over the I2C bus of their DRM connector. All bus
// traffic, every matching and the three maps below live on one thread,
// "com.brimora.ddc", so no two transactions overlap and the delays hold.
class DDCChannel {
public:
    static constexpr int writeCoalescingMs = 35;
    static constexpr int replyDelayMs = 40;
    static constexpr int retryDelayMs = 15;
    static constexpr int repeatDelayMs = 10;

    struct WriteKey {
        quint32 displayID = 0;
        quint8 vcp = 0;
        auto operator<=>(const WriteKey&) const = default;
    };
    // One connected external connector with an open bus.
    struct ExternalAVCandidate {
        QString entryID;
        std::shared_ptr<DdcBus> service;
        std::optional<QString> productName;
        std::optional<quint32> productID;
        std::optional<quint32> manufacturerNumeric;
        std::optional<quint32> serialNumber;
        std::optional<QString> alphanumericSerial;
    };

    DDCChannel(QString drmRoot, DdcBusOpener opener);
    ~DDCChannel();
    static DDCChannel& shared();

    // The active displays as the display manager last listed them.
    void setDisplays(std::vector<DDCDisplayFacts> displays);
    // Never fails: a display without a usable bus gives the default snapshot.
    QFuture<DDCCapabilitySnapshot> probeCapabilities(quint32 displayID, const QString& knownName);
    // Sent at least 35 ms later, unless a newer value for the same display and
    // control replaces it first.
    void scheduleWrite(quint32 displayID, const QString& knownName, DDCControl control, quint16 value);
    void invalidateServiceCache();
    // Waits until the bus thread has nothing running or waiting, coalescing writes included (tests).
    void waitUntilIdle();

    // The matching score of a candidate for a display (exposed for tests).
    static int score(const ExternalAVCandidate& candidate, const DDCDisplayFacts& display, const QString& knownName);

private:
    std::shared_ptr<DdcBus> service(quint32 displayID, const QString& knownName);
    std::vector<ExternalAVCandidate> externalAVCandidates();
    std::optional<VCPReading> readVCP(quint8 vcp, DdcBus& bus);
    void writeVCP(quint8 vcp, quint16 value, DdcBus& bus);
    DDCCapabilitySnapshot probe(quint32 displayID, const QString& knownName);
    void sendPending(WriteKey key, quint16 createdWith, const QString& knownName);
    DDCDisplayFacts factsOf(quint32 displayID);

    QString drmRoot_;
    DdcBusOpener opener_;
    std::mutex displaysMutex_;
    std::vector<DDCDisplayFacts> displays_;
    // Queue-only state.
    std::map<quint32, std::shared_ptr<DdcBus>> serviceByDisplayID_;
    std::map<QString, quint32> assignedEntryIDByDisplay_;
    struct Pending {
        quint16 value = 0;
        quint64 item = 0;
    };
    std::map<WriteKey, Pending> pendingWrites_;
    // Last, so the thread ends before the state it uses.
    std::unique_ptr<SerialWorkQueue> queue_;
};
