#pragma once

#include "platform/DisplayBackend.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <map>
#include <memory>

class QSocketNotifier;

// Outputs, modes, power and gamma through RandR on a connection of our own.
// Reads only the server's current state (never the re-probing request), and
// turns outputs off and on with SetCrtcConfig under a server grab.
class X11DisplayBackend final : public DisplayBackend {
    Q_OBJECT
public:
    // Without `connectToDisplay` (a program not shown on X) it has no outputs at all.
    explicit X11DisplayBackend(bool connectToDisplay = true, QObject* parent = nullptr);
    ~X11DisplayBackend() override;

    std::vector<DisplayBackendOutput> outputs() override;
    bool supportsDisplayEnable() override;
    std::unique_ptr<DisplayConfiguration> beginConfiguration() override;
    std::optional<GammaRamp> gammaRamp(quint32 outputID) override;
    bool setGammaRamp(quint32 outputID, const GammaRamp& ramp) override;
    QPoint pointerLocation() override;

private:
    friend class X11DisplayConfiguration;
    // Where an output was when we turned it off, so turning it on puts it back.
    struct Placement {
        quint32 mode = 0;
        int x = 0;
        int y = 0;
    };
    struct Change {
        std::optional<quint32> mode;
        std::optional<bool> enabled;
    };
    bool apply(const std::map<quint32, Change>& changes);
    xcb_randr_crtc_t crtcOf(quint32 outputID);
    void drainEvents();

    std::shared_ptr<xcb_connection_t> connection_;
    xcb_window_t root_ = 0;
    bool hasRandR_ = false;
    bool hasOutputs_ = false; // RandR 1.2 or later
    quint8 eventBase_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    std::map<quint32, Placement> placements_;
};
