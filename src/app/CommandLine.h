#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// What the arguments ask for: "--tool ID" names a tool (the last one wins);
// every other argument that names an existing file or folder is a file.
struct CommandLineRequest {
    std::optional<QString> toolID;
    QList<QUrl> files;
};
CommandLineRequest parseCommandLine(const QStringList& arguments, const QString& currentDirectory);

// Arguments that are links rather than paths: file:, brimora: and velmarin: URLs.
bool isEntryURLArgument(const QString& argument);

// Splits launch or forwarded arguments into the command line proper and the
// links, which are opened together as one request. A "--tool" value stays with
// its flag even if it looks like a link.
struct SplitArguments {
    QStringList commandLine;
    QList<QUrl> urls;
};
SplitArguments splitLaunchArguments(const QStringList& arguments);

// The arguments a second launch hands over: relative paths made absolute
// against its own working directory; flags, tool ids and links as given.
QStringList forwardableArguments(const QStringList& arguments, const QString& currentDirectory);
