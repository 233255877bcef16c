#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct xcb_connection_t;

// The outputs of the dummy X server, set up as the display tests need them:
// DUMMY0 a "Panel", DUMMY1 and DUMMY2 monitors with EDIDs, all active side by
// side. Reads back what `xrandr` reports.
class DummyOutputs {
public:
    DummyOutputs();
    ~DummyOutputs();

    // EDID numbers of the two monitors, and their keys.
    static constexpr quint16 vendor = 0x10ac;
    static QByteArray edidOf(const QString& output);
    static QString keyOf(const QString& output);

    // False (with the reason in `error`) when the server is not the dummy one.
    bool setUp();
    QString error;

    quint32 id(const QString& output) const { return ids_.value(output); }
    // Gives an output another EDID (after setUp).
    bool setEdid(const QString& output, const QByteArray& edid);
    static QString xrandr(const QStringList& arguments);
    // "1024x768+2048+0", or empty for a connected output without a mode.
    static QString geometry(const QString& output);
    // The "Brightness:" xrandr derives from the output's gamma ramp; none when absent.
    static std::optional<double> brightness(const QString& output);

private:
    bool setProperty(const QString& output, const QByteArray& name, quint32 type, int format, const QByteArray& data);
    std::shared_ptr<xcb_connection_t> connection_;
    quint32 root_ = 0;
    QHash<QString, quint32> ids_;
};
