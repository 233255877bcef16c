#include "DummyOutputs.h"

#include "FakeDisplayBackend.h"
#include "platform/x11/X11Connection.h"
#include "tools/displays/DisplayModels.h"

#include <QProcess>
#include <QRegularExpression>
#include <xcb/randr.h>

DummyOutputs::DummyOutputs()
{
    X11::OwnConnection own = X11::openOwnConnection();
    connection_ = own.connection;
    if (own.screen)
        root_ = own.screen->root;
}

DummyOutputs::~DummyOutputs() = default;

QByteArray DummyOutputs::edidOf(const QString& output)
{
    if (output == QLatin1String("DUMMY1"))
        return makeEdid(vendor, 0x2710, 1010, "Monitor 10");
    return makeEdid(vendor, 0x0202, 202, "Monitor 2");
}

QString DummyOutputs::keyOf(const QString& output) { return DisplayEdid::persistentKey(edidOf(output), output); }

bool DummyOutputs::setEdid(const QString& output, const QByteArray& edid)
{
    return setProperty(output, "EDID", XCB_ATOM_INTEGER, 8, edid);
}

QString DummyOutputs::xrandr(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xrandr"), arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString DummyOutputs::geometry(const QString& output)
{
    const QRegularExpression line(QStringLiteral("^%1 connected(?: primary)?(?: (\\d+x\\d+\\+\\d+\\+\\d+))?")
                                      .arg(QRegularExpression::escape(output)),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(xrandr({QStringLiteral("--current")}));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("absent");
}

std::optional<double> DummyOutputs::brightness(const QString& output)
{
    const QString text = xrandr({QStringLiteral("--current"), QStringLiteral("--verbose")});
    const int start = text.indexOf(QRegularExpression(QStringLiteral("^%1 ").arg(output), QRegularExpression::MultilineOption));
    if (start < 0)
        return std::nullopt;
    const auto match = QRegularExpression(QStringLiteral("Brightness: ([0-9.]+)")).match(text, start);
    const int next = text.indexOf(QRegularExpression(QStringLiteral("^\\S"), QRegularExpression::MultilineOption), start + 1);
    if (!match.hasMatch() || (next >= 0 && match.capturedStart() > next))
        return std::nullopt;
    return match.captured(1).toDouble();
}

bool DummyOutputs::setProperty(const QString& output, const QByteArray& name, quint32 type, int format,
                               const QByteArray& data)
{
    xcb_connection_t* c = connection_.get();
    const xcb_atom_t atom = X11::atom(c, name);
    const int units = data.size() / (format / 8);
    auto error = X11::reply(xcb_request_check(
        c, xcb_randr_change_output_property_checked(c, ids_.value(output), atom, type, quint8(format),
                                                    XCB_PROP_MODE_REPLACE, quint32(units), data.constData())));
    return !error;
}

bool DummyOutputs::setUp()
{
    if (!connection_) {
        error = QStringLiteral("no X display");
        return false;
    }
    xcb_connection_t* c = connection_.get();
    auto resources = X11::reply(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root_), nullptr));
    if (!resources) {
        error = QStringLiteral("no RandR");
        return false;
    }
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(resources.get()); ++i) {
        auto info = X11::reply(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
        if (info)
            ids_.insert(QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                                          xcb_randr_get_output_info_name_length(info.get())),
                        outputs[i]);
    }
    if (!ids_.contains(QStringLiteral("DUMMY2"))) {
        error = QStringLiteral("not the dummy server (run under scripts/with-display --dummy)");
        return false;
    }
    const xcb_atom_t panel = X11::atom(c, "Panel");
    if (!setProperty(QStringLiteral("DUMMY0"), "ConnectorType", XCB_ATOM_ATOM, 32,
                     QByteArray(reinterpret_cast<const char*>(&panel), 4))
        || !setProperty(QStringLiteral("DUMMY1"), "EDID", XCB_ATOM_INTEGER, 8, edidOf(QStringLiteral("DUMMY1")))
        || !setProperty(QStringLiteral("DUMMY2"), "EDID", XCB_ATOM_INTEGER, 8, edidOf(QStringLiteral("DUMMY2")))) {
        error = QStringLiteral("output properties refused");
        return false;
    }
    for (const auto& [output, mode] : {std::pair{"DUMMY1", "1024x768"}, std::pair{"DUMMY1", "800x600"},
                                       std::pair{"DUMMY2", "1024x768"}}) {
        QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--addmode"), QLatin1String(output), QLatin1String(mode)});
    }
    QProcess::execute(QStringLiteral("xrandr"),
                      {QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--mode"),
                       QStringLiteral("1024x768"), QStringLiteral("--right-of"), QStringLiteral("DUMMY0"),
                       QStringLiteral("--output"), QStringLiteral("DUMMY2"), QStringLiteral("--mode"),
                       QStringLiteral("1024x768"), QStringLiteral("--right-of"), QStringLiteral("DUMMY1")});
    // The driver reports an output with a mode as connected once the server
    // probes again, as a plugged monitor would be; Brimora itself never probes.
    xrandr({});
    if (geometry(QStringLiteral("DUMMY1")) != QLatin1String("1024x768+2048+0")
        || geometry(QStringLiteral("DUMMY2")) != QLatin1String("1024x768+3072+0")) {
        error = QStringLiteral("the monitors did not come on: ") + xrandr({QStringLiteral("--current")});
        return false;
    }
    return true;
}
