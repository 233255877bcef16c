/*
 * Turns starting at login on and off by writing or deleting one desktop entry in the autostart
 * folder. The object keeps just the folder and the program path; whether the item is registered is
 * read from disk on each status() call, so changes made by other programs show up. Registering
 * rewrites the whole entry, which also drops a Hidden or disabled mark left in it.
 */
#include "platform/LoginItem.h"

#include "platform/AtomicFileWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>

namespace {
constexpr auto kEntryName = "brimora.desktop";

// Reads "Key=Value" lines of the [Desktop Entry] group; enough for the keys we check.
QString entryValue(const QByteArray& content, QByteArrayView key)
{
    bool inMainGroup = false;
    for (const QByteArray& raw : content.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf('=');
        // The first match wins, and the value keeps any further '=' signs. A missing key and an
        // empty value both come back empty.
        if (eq > 0 && line.left(eq).trimmed() == key)
            return QString::fromUtf8(line.mid(eq + 1).trimmed());
    }
    return {};
}
} // namespace

LoginItem::LoginItem(QString autostartFolder, QString executable)
    : folder_(autostartFolder.isEmpty()
                  ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart")
                  : std::move(autostartFolder)),
      executable_(executable.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(executable))
{
}

QString LoginItem::entryPath() const { return folder_ + QLatin1Char('/') + QLatin1String(kEntryName); }

QString LoginItem::execLine(const QString& executable)
{
    // Quoting escapes are added first so that the replace below doubles them too: a$b becomes a\$b
    // and then a\\$b, and one backslash ends up as four.
    QString quoted;
    for (const QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // "\\" inside a quoted argument is itself an escape of the value's string type.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // A lone % would start a field code such as %f.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

LoginItem::Status LoginItem::status() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return Status::notRegistered;
    const QByteArray content = file.read(64 * 1024);
    // A missing key compares unequal, so only an explicit true here or false below switches the
    // entry off.
    if (entryValue(content, "Hidden").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return Status::notRegistered;
    if (entryValue(content, "X-GNOME-Autostart-enabled").compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return Status::notRegistered;
    return entryValue(content, "Exec").isEmpty() ? Status::notRegistered : Status::enabled;
}

std::expected<void, QString> LoginItem::registerItem() const
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder_).toStdString(), error);
    if (error)
        return std::unexpected(QStringLiteral("%1: %2").arg(folder_, QString::fromLocal8Bit(error.message())));
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Brimora\nExec=%1\n"
                                         "Icon=brimora\nTerminal=false\nX-GNOME-Autostart-enabled=true\n")
                              .arg(execLine(executable_));
    if (const auto written = writeFileAtomically(entryPath(), entry.toUtf8()); !written)
        return std::unexpected(written.error().message());
    return {};
}

std::expected<void, QString> LoginItem::unregisterItem() const
{
    QFile file(entryPath());
    // An entry that is already absent counts as success, so unregistering twice does not fail.
    if (!file.exists())
        return {};
    if (!file.remove())
        return std::unexpected(file.errorString());
    return {};
}
