/*
 * Reads and sets monitor brightness, volume and mute over DDC. Public calls post to one serial
 * queue, and its items pair a display with a bus by comparing identities, then exchange VCP frames
 * on it. The bus caches and pending writes are touched only by those items and need no lock; the
 * display list is set from outside and has a mutex. Quick successive writes to one control are
 * merged into the last value.
 */
#include "tools/displays/DDCChannel.h"

#include "platform/Logging.h"
#include "services/futures/SettleBackgroundWork.h"
#include "tools/displays/SerialWorkQueue.h"

#include <QLocale>
#include <QPromise>

#include <thread>

namespace {

using std::chrono::milliseconds;

void pause(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }

// The answer for a display that cannot be reached: neither brightness nor volume supported, 50 of
// 100 for each, not muted.
DDCCapabilitySnapshot defaultSnapshot()
{
    return {false, 50, 100, false, 50, 100, false};
}

// An empty needle is found in any text, so score() rules out empty names before calling this.
bool containsIgnoringCase(const QString& haystack, const QString& needle)
{
    // The user's locale decides letter case, as a person reads the names.
    const QLocale locale;
    return locale.toLower(haystack).contains(locale.toLower(needle));
}

} // namespace

DDCChannel::DDCChannel(QString drmRoot, DdcBusOpener opener)
    : drmRoot_(std::move(drmRoot)), opener_(std::move(opener)),
      queue_(std::make_unique<SerialWorkQueue>("com.brimora.ddc"))
{
}

DDCChannel::~DDCChannel()
{
    // The thread goes first: its items use the maps below.
    queue_.reset();
}

DDCChannel& DDCChannel::shared()
{
    static DDCChannel instance(QStringLiteral("/sys/class/drm"), openI2cDevBus);
    // Its thread is joined only at static destruction: a probe still running
    // then would answer an application that is gone.
    static const bool settled = [] {
        settleAlsoWith([] { return instance.queue_->finishDueWork(); });
        return true;
    }();
    Q_UNUSED(settled);
    return instance;
}

// Replaces the facts used for matching but leaves pairings already made; invalidateServiceCache()
// drops those.
void DDCChannel::setDisplays(std::vector<DDCDisplayFacts> displays)
{
    std::lock_guard lock(displaysMutex_);
    displays_ = std::move(displays);
}

// Returns a copy, as the list may be replaced as soon as the lock is released. An unknown display
// gets facts that hold nothing but its id.
DDCDisplayFacts DDCChannel::factsOf(quint32 displayID)
{
    std::lock_guard lock(displaysMutex_);
    for (const auto& d : displays_) {
        if (d.id == displayID)
            return d;
    }
    return {displayID};
}

QFuture<DDCCapabilitySnapshot> DDCChannel::probeCapabilities(quint32 displayID, const QString& knownName)
{
    // QPromise can only be moved, so it is shared to keep the closure copyable. If the item were
    // dropped without running, the promise's destruction would cancel the future.
    auto promise = std::make_shared<QPromise<DDCCapabilitySnapshot>>();
    QFuture<DDCCapabilitySnapshot> future = promise->future();
    promise->start();
    queue_->post([this, promise, displayID, knownName] {
        promise->addResult(probe(displayID, knownName));
        promise->finish();
    });
    return future;
}

// Holds each write back for writeCoalescingMs and restarts the wait when a newer value comes for
// the same display and control. A slider passing 40, 55 and 70 in quick succession sends only 70.
// Brightness and volume have separate keys and do not displace each other.
void DDCChannel::scheduleWrite(quint32 displayID, const QString& knownName, DDCControl control, quint16 value)
{
    queue_->post([this, displayID, knownName, control, value] {
        const WriteKey key{displayID, quint8(control)};
        if (auto it = pendingWrites_.find(key); it != pendingWrites_.end())
            queue_->cancel(it->second.item);
        const quint64 item = queue_->postAfter(milliseconds(writeCoalescingMs),
                                               [this, key, value, knownName] { sendPending(key, value, knownName); });
        // Stored after the delayed item is posted, which is in time: that item needs this same
        // queue and cannot run before this closure ends.
        pendingWrites_[key] = {value, item};
    });
}

void DDCChannel::sendPending(WriteKey key, quint16 createdWith, const QString& knownName)
{
    quint16 value = createdWith;
    if (auto it = pendingWrites_.find(key); it != pendingWrites_.end()) {
        value = it->second.value;
        // Erased before sending, so the next scheduleWrite() finds no finished item to cancel.
        pendingWrites_.erase(it);
    }
    // With no matching bus the write is dropped.
    if (auto bus = service(key.displayID, knownName))
        writeVCP(key.vcp, value, *bus);
}

void DDCChannel::invalidateServiceCache()
{
    // Both maps record the same pairing and must be cleared together; otherwise a connector would
    // stay reserved for a display that no longer uses it. As a queue item it cannot cut into a
    // running probe, and pending writes survive it to look up their bus afresh.
    queue_->post([this] {
        serviceByDisplayID_.clear();
        assignedEntryIDByDisplay_.clear();
    });
}

void DDCChannel::waitUntilIdle() { queue_->waitUntilIdle(); }

// Makes up to two attempts, each a full request and reply. A refused write, a failed read and a
// reply that does not parse for this code all lead to the second attempt; after that the control
// counts as unsupported.
std::optional<VCPReading> DDCChannel::readVCP(quint8 vcp, DdcBus& bus)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            pause(retryDelayMs);
        if (!bus.write(DdcProtocol::getVCPRequest(vcp)))
            continue;
        // The monitor needs time to prepare its answer before it can be read.
        pause(replyDelayMs);
        const auto reply = bus.read(12);
        if (!reply)
            continue;
        if (auto reading = DdcProtocol::parseVCPReply(*reply, vcp))
            return reading;
    }
    return std::nullopt;
}

void DDCChannel::writeVCP(quint8 vcp, quint16 value, DdcBus& bus)
{
    // Monitors drop set requests now and then and never confirm them, so each
    // is sent twice.
    const QByteArray frame = DdcProtocol::setVCPRequest(vcp, value);
    const bool first = bus.write(frame);
    pause(repeatDelayMs);
    const bool second = bus.write(frame);
    // The slider shows the value either way; only the log can tell the monitor never got it.
    if (!first && !second)
        qCWarning(lcDisplays, "DDC write of VCP 0x%02x = %u failed twice; the monitor keeps its value", unsigned(vcp),
                  unsigned(value));
}

// Runs on the queue and fills in the defaults as each control answers, so a monitor without volume
// still reports its brightness.
DDCCapabilitySnapshot DDCChannel::probe(quint32 displayID, const QString& knownName)
{
    DDCCapabilitySnapshot snapshot = defaultSnapshot();
    const auto bus = service(displayID, knownName);
    if (!bus)
        return snapshot;
    if (const auto brightness = readVCP(quint8(DDCControl::brightness), *bus)) {
        snapshot.supportsBrightness = true;
        snapshot.brightnessCurrent = brightness->current;
        snapshot.brightnessMax = brightness->maximum;
    }
    const auto volume = readVCP(quint8(DDCControl::volume), *bus);
    // Mute is asked for only when volume answers.
    if (!volume)
        return snapshot;
    snapshot.supportsVolume = true;
    snapshot.volumeCurrent = volume->current;
    snapshot.volumeMax = volume->maximum;
    const auto mute = readVCP(quint8(DDCControl::mute), *bus);
    // Only the value 1 counts as muted; a failed read or any other value means not muted.
    snapshot.isMuted = mute && mute->current == 1;
    qCDebug(lcDisplays, "DDC probe of display %u: brightness %s, volume %d/%d", displayID,
            snapshot.supportsBrightness ? "yes" : "no", snapshot.volumeCurrent, snapshot.volumeMax);
    return snapshot;
}

std::vector<DDCChannel::ExternalAVCandidate> DDCChannel::externalAVCandidates()
{
    std::vector<ExternalAVCandidate> candidates;
    for (const DdcConnector& connector : listDdcConnectors(drmRoot_)) {
        // A bus that cannot be opened is no service, as a refused one would be.
        std::shared_ptr<DdcBus> bus = opener_ ? opener_(connector.busNumber) : nullptr;
        if (!bus)
            continue;
        ExternalAVCandidate candidate{connector.path, std::move(bus)};
        // A connector whose EDID does not parse stays a candidate without an identity. It scores 0
        // but can still be chosen as the only one left.
        if (const auto edid = DdcProtocol::parseEDID(connector.edid)) {
            candidate.productName = edid->productName;
            candidate.productID = edid->productCode;
            candidate.manufacturerNumeric = edid->manufacturerID;
            // Zero stands for no serial number and must not match another zero.
            if (edid->serialNumber != 0)
                candidate.serialNumber = edid->serialNumber;
            candidate.alphanumericSerial = edid->serialString;
        }
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

// Adds up the evidence that a connector and a display are the same monitor. Equal model, vendor
// and numeric serial give 10 + 6 + 8 = 24; a name match alone gives 5. Missing or empty values add
// nothing and take nothing away.
int DDCChannel::score(const ExternalAVCandidate& c, const DDCDisplayFacts& d, const QString& knownName)
{
    int total = 0;
    if (c.productID && *c.productID == d.model)
        total += 10;
    if (c.manufacturerNumeric && *c.manufacturerNumeric == d.vendor)
        total += 6;
    if (d.serial != 0 && c.serialNumber && *c.serialNumber == d.serial)
        total += 8;
    if (!d.serialString.isEmpty() && c.alphanumericSerial
        && c.alphanumericSerial->compare(d.serialString, Qt::CaseInsensitive) == 0)
        total += 8;
    if (c.productName && !c.productName->isEmpty() && !knownName.isEmpty()
        && (containsIgnoringCase(*c.productName, knownName) || containsIgnoringCase(knownName, *c.productName)))
        total += 5;
    return total;
}

// Finds the bus for a display and remembers it. A failure is not remembered, so the next call
// lists the connectors and opens their buses again.
std::shared_ptr<DdcBus> DDCChannel::service(quint32 displayID, const QString& knownName)
{
    if (auto it = serviceByDisplayID_.find(displayID); it != serviceByDisplayID_.end())
        return it->second;
    const DDCDisplayFacts facts = factsOf(displayID);
    if (facts.isBuiltIn)
        return nullptr;
    std::vector<ExternalAVCandidate> candidates = externalAVCandidates();
    // A connector already paired with another display is out of the running, so two identical
    // monitors cannot end up on one bus.
    std::erase_if(candidates, [&](const ExternalAVCandidate& c) {
        auto it = assignedEntryIDByDisplay_.find(c.entryID);
        return it != assignedEntryIDByDisplay_.end() && it->second != displayID;
    });
    const ExternalAVCandidate* best = nullptr;
    int bestScore = 0;
    for (const auto& candidate : candidates) {
        const int s = score(candidate, facts, knownName);
        // Strictly greater, so the first of several equal candidates wins and a score of 0 never
        // does.
        if (s > bestScore) {
            best = &candidate;
            bestScore = s;
        }
    }
    // The smallest weight in score() is 5, so this branch is taken exactly when nothing matched at
    // all.
    if (bestScore < 5) {
        best = nullptr;
        int externals = 0;
        bool thisOne = false;
        {
            std::lock_guard lock(displaysMutex_);
            for (const auto& d : displays_) {
                if (!d.isBuiltIn) {
                    ++externals;
                    thisOne = thisOne || d.id == displayID;
                }
            }
        }
        // With one external display and one free bus there is nothing to confuse, so they are
        // paired without evidence. A second display or a second bus makes it a guess, and no bus
        // is returned.
        if (externals == 1 && thisOne && candidates.size() == 1)
            best = &candidates.front();
    }
    if (!best) {
        qCDebug(lcDisplays, "No DDC bus matches display %u (%zu candidates, best score %d)", displayID,
                candidates.size(), bestScore);
        return nullptr;
    }
    qCDebug(lcDisplays, "Display %u talks DDC through %s (score %d)", displayID, qPrintable(best->entryID), bestScore);
    // The cache shares ownership of the bus, which keeps it open after the candidate list goes out
    // of scope.
    serviceByDisplayID_[displayID] = best->service;
    assignedEntryIDByDisplay_[best->entryID] = displayID;
    return best->service;
}
