#pragma once

#include "services/diagnostics/DiagnosticPayloadSource.h"

// Linux keeps no feed of an application's crash and hang reports, so this
// source is unavailable and never delivers anything.
class LinuxDiagnosticPayloadSource final : public DiagnosticPayloadSource {
public:
    bool isAvailable() const override { return false; }
    void addSubscriber(Receiver) override {}
    void removeSubscriber() override {}
};
