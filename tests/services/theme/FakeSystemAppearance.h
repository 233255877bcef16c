/*
 * Stands in for the desktop in the theme tests, starting light and without an accent: each setter
 * stores its answer before emitting, so slots read the new value, and it emits even when nothing
 * changed.
 */
#pragma once

#include "platform/linux/SystemAppearanceSource.h"

// A desktop whose answers the test sets.
class FakeSystemAppearance : public SystemAppearanceSource {
public:
    bool prefersDark() const override { return dark_; }
    std::optional<QColor> accentColor() const override { return accent_; }

    void setDark(bool dark)
    {
        dark_ = dark;
        Q_EMIT prefersDarkChanged();
    }
    void setAccent(const QColor& accent)
    {
        accent_ = accent;
        Q_EMIT accentColorChanged();
    }

private:
    bool dark_ = false;
    std::optional<QColor> accent_;
};
