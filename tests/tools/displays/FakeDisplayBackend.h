#pragma once

#include "platform/DisplayBackend.h"

#include <QSet>

#include <algorithm>
#include <map>

// Edid block with the given vendor, model and serial numbers and name descriptor.
inline QByteArray makeEdid(quint16 vendor, quint16 model, quint32 serial, const QByteArray& name)
{
    QByteArray edid(128, '\0');
    const char header[] = {0, char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), 0};
    std::copy(header, header + 8, edid.begin());
    edid[8] = char(vendor >> 8);
    edid[9] = char(vendor & 0xff);
    edid[10] = char(model & 0xff);
    edid[11] = char(model >> 8);
    for (int i = 0; i < 4; ++i)
        edid[12 + i] = char((serial >> (8 * i)) & 0xff);
    edid[18] = 1;
    edid[19] = 4;
    if (!name.isEmpty()) {
        // The first descriptor slot carries the name, newline-ended and blank-padded.
        edid[54 + 3] = char(0xfc);
        QByteArray text = name.left(13);
        if (text.size() < 13)
            text += '\n';
        text = text.leftJustified(13, ' ');
        std::copy(text.begin(), text.end(), edid.begin() + 59);
    }
    quint8 sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += quint8(edid[i]);
    edid[127] = char(quint8(256 - sum));
    return edid;
}

// Outputs held in memory; configurations change them as a server would.
class FakeDisplayBackend : public DisplayBackend {
public:
    std::vector<DisplayBackendOutput> list;
    bool enableSupported = true;
    bool beginFails = false;
    bool completeFails = false;
    QSet<quint32> enableFails;
    std::map<quint32, GammaRamp> ramps; // outputs without an entry have none
    QPoint pointer;
    int outputsCalls = 0;
    int completed = 0;

    static DisplayBackendMode mode(quint32 id, int width, int height, double rate = 60, bool preferred = false)
    {
        return {id, width, height, rate, preferred, false, false};
    }
    // An active output at x showing its first mode.
    DisplayBackendOutput& add(quint32 id, const QString& name, const QByteArray& edid, int x,
                              std::vector<DisplayBackendMode> modes, const QString& connector = {})
    {
        DisplayBackendOutput output;
        output.id = id;
        output.outputName = name;
        output.edid = edid;
        output.connectorType = connector;
        output.modes = std::move(modes);
        output.active = true;
        output.currentModeID = output.modes.front().id;
        output.bounds = QRect(x, 0, output.modes.front().width, output.modes.front().height);
        list.push_back(output);
        ramps[id] = identityRamp();
        return list.back();
    }
    static GammaRamp identityRamp()
    {
        GammaRamp ramp;
        for (int i = 0; i < 256; ++i)
            ramp.red.append(quint16(i * 257));
        ramp.green = ramp.blue = ramp.red;
        return ramp;
    }
    DisplayBackendOutput* find(quint32 id)
    {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.id == id; });
        return it == list.end() ? nullptr : &*it;
    }
    void switchOff(quint32 id)
    {
        DisplayBackendOutput* output = find(id);
        output->active = false;
        output->currentModeID.reset();
        output->bounds = {};
    }
    void reconfigure() { Q_EMIT reconfigured(); }

    std::vector<DisplayBackendOutput> outputs() override
    {
        ++outputsCalls;
        return list;
    }
    bool supportsDisplayEnable() override { return enableSupported; }
    std::unique_ptr<DisplayConfiguration> beginConfiguration() override;
    std::optional<GammaRamp> gammaRamp(quint32 id) override
    {
        const DisplayBackendOutput* output = find(id);
        auto it = ramps.find(id);
        if (!output || !output->active || it == ramps.end())
            return std::nullopt;
        return it->second;
    }
    bool setGammaRamp(quint32 id, const GammaRamp& ramp) override
    {
        if (!gammaRamp(id))
            return false;
        ramps[id] = ramp;
        return true;
    }
    QPoint pointerLocation() override { return pointer; }
};

class FakeDisplayConfiguration : public DisplayConfiguration {
public:
    explicit FakeDisplayConfiguration(FakeDisplayBackend& backend) : backend_(backend) {}
    bool configureMode(quint32 id, quint32 modeID) override
    {
        if (!backend_.find(id))
            return false;
        modes_[id] = modeID;
        return true;
    }
    bool setEnabled(quint32 id, bool enabled) override
    {
        if (!backend_.find(id) || backend_.enableFails.contains(id))
            return false;
        enabled_[id] = enabled;
        return true;
    }
    bool complete() override
    {
        if (backend_.completeFails)
            return false;
        ++backend_.completed;
        for (const auto& [id, on] : enabled_) {
            DisplayBackendOutput* output = backend_.find(id);
            if (!on) {
                backend_.switchOff(id);
            } else if (!output->active) {
                output->active = true;
                output->currentModeID = output->modes.front().id;
                output->bounds = QRect(10000, 0, output->modes.front().width, output->modes.front().height);
            }
        }
        for (const auto& [id, modeID] : modes_) {
            DisplayBackendOutput* output = backend_.find(id);
            for (const auto& mode : output->modes) {
                if (mode.id == modeID) {
                    output->currentModeID = modeID;
                    output->bounds.setSize(QSize(mode.width, mode.height));
                }
            }
        }
        return true;
    }
    void cancel() override
    {
        enabled_.clear();
        modes_.clear();
    }

private:
    FakeDisplayBackend& backend_;
    std::map<quint32, bool> enabled_;
    std::map<quint32, quint32> modes_;
};

inline std::unique_ptr<DisplayConfiguration> FakeDisplayBackend::beginConfiguration()
{
    if (beginFails)
        return nullptr;
    return std::make_unique<FakeDisplayConfiguration>(*this);
}
