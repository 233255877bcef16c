#pragma once

#include "tools/dropshelf/DropShelfPosition.h"

#include <QObject>

class SettingsStore;

// Whether the drop shelf comes up while files are dragged, and where it sits;
// the settings window and the tray's quick toggle write them, the shelf follows.
class DropShelfSettings : public QObject {
    Q_OBJECT
public:
    explicit DropShelfSettings(SettingsStore& settings, QObject* parent = nullptr);
    static DropShelfSettings& shared();

    static constexpr auto enabledKey = "brimora.screenDropShelfEnabled";
    static constexpr auto positionKey = "brimora.screenDropShelfPosition";

    bool screenDropShelfEnabled() const { return enabled_; }
    void setScreenDropShelfEnabled(bool value);
    DropShelfPosition screenDropShelfPosition() const { return position_; }
    void setScreenDropShelfPosition(DropShelfPosition value);

Q_SIGNALS:
    void screenDropShelfEnabledChanged(bool);
    void screenDropShelfPositionChanged(DropShelfPosition);

private:
    SettingsStore& settings_;
    bool enabled_ = true;
    DropShelfPosition position_ = DropShelfPosition::topCenter;
};
