#pragma once

#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/FakeSystemAppearance.h"
#include "services/theme/ThemeManager.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <string>

// A theme and a text lookup of the test's own; the theme gives the application
// its palette, so controls read light or dark as they do in the program. The
// palette is put back afterwards: later tests in the process read it too.
struct ControlsFixture {
    QPalette savedPalette = QApplication::palette();
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("Brimora.conf"))};
    FakeSystemAppearance desktop;
    ThemeManager theme{store, desktop};
    LocalizationCenter l10n{store, [] { return QStringList{QStringLiteral("en-US")}; }};

    ControlsFixture() = default;
    ControlsFixture(const ControlsFixture&) = delete;
    ControlsFixture& operator=(const ControlsFixture&) = delete;
    ~ControlsFixture() { QApplication::setPalette(savedPalette); }

    void setScheme(ColorScheme scheme)
    {
        theme.setAppearance(scheme == ColorScheme::dark ? AppAppearance::dark : AppAppearance::light);
        // Widgets take the new application palette from the event loop.
        QCoreApplication::sendPostedEvents();
    }
};

// top drawn over an opaque bottom.
inline QColor over(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) { return int(std::lround((t * a + b * (1 - a)) * 255)); };
    return QColor(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()), mix(top.blueF(), bottom.blueF()));
}

inline bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline std::string rgb(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3, a%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()).toStdString();
}
