#pragma once

// brimora_pin_drop_target run as another X client: a window that takes file
// drops and says what it saw ("enter", "over", "dropped URL").
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QPoint>
#include <QProcess>
#include <QStringList>

#include <optional>

class DropTargetClient {
public:
    // Starts the client at the place given ("X,Y,W,H").
    explicit DropTargetClient(const QString& place)
    {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] {
            while (process_.canReadLine())
                said.append(QString::fromUtf8(process_.readLine().trimmed()));
        });
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_pin_drop_target"),
                       {QStringLiteral("--place"), place});
    }
    ~DropTargetClient()
    {
        process_.terminate();
        process_.waitForFinished();
    }
    // The centre of the shown window on the screen; none when it never showed.
    std::optional<QPoint> waitUntilShown()
    {
        if (!waitUntil([&] { return !said.isEmpty(); }))
            return std::nullopt;
        const QStringList ready = said.first().split(QLatin1Char(' '));
        if (ready.size() != 3)
            return std::nullopt;
        return QPoint(ready[1].toInt(), ready[2].toInt());
    }
    bool heard(const QString& line) const { return said.contains(line); }
    // The URLs of the drop, as sent.
    QStringList dropped() const
    {
        QStringList urls;
        for (const QString& line : said)
            if (line.startsWith(QStringLiteral("dropped ")))
                urls << line.mid(8);
        return urls;
    }
    QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }

    QStringList said;

private:
    QProcess process_;
};
