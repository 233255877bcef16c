#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <expected>
#include <optional>

// The options of a launch, read before the application object exists, so that
// --help and --version answer without a display and without the running Brimora.
struct LaunchOptions {
    bool showHelp = false;
    bool showVersion = false;
    std::optional<QString> toolID;
    // Files and links, in the order given.
    QStringList positional;

    // What the running Brimora acts on: "--tool ID" (when given) and the files and links.
    QStringList request() const;
};
// Arguments without the program's name. Qt's own options (-style, -platform, -session
// ...) are accepted and left to Qt. An unknown option or a missing value is an error,
// its one-line reason the value.
std::expected<LaunchOptions, QString> parseLaunchOptions(const QStringList& arguments);
QString launchHelpText();
// "Usage: brimora [options] [FILE|URL...]"
QString launchUsageLine();
// "brimora 0.1.0 (build 1)"
QString launchVersionText();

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
