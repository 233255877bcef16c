#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kToolFlag = QStringLiteral("--tool");
} // namespace

CommandLineRequest parseCommandLine(const QStringList& arguments, const QString& currentDirectory)
{
    CommandLineRequest request;
    const QDir base(currentDirectory);
    for (qsizetype i = 0; i < arguments.size();) {
        const QString& argument = arguments.at(i);
        if (argument == kToolFlag && i + 1 < arguments.size()) {
            request.toolID = arguments.at(i + 1);
            i += 2;
            continue;
        }
        if (!argument.isEmpty()) {
            const QString path = base.absoluteFilePath(argument);
            if (QFileInfo::exists(path))
                request.files.append(QUrl::fromLocalFile(path));
        }
        i += 1;
    }
    return request;
}

bool isEntryURLArgument(const QString& argument)
{
    static const QRegularExpression scheme(QStringLiteral("^(file|brimora|velmarin):"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(argument).hasMatch();
}

SplitArguments splitLaunchArguments(const QStringList& arguments)
{
    SplitArguments split;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == kToolFlag && i + 1 < arguments.size()) {
            split.commandLine << argument << arguments.at(i + 1);
            ++i;
        } else if (isEntryURLArgument(argument)) {
            split.urls.append(QUrl(argument));
        } else {
            split.commandLine << argument;
        }
    }
    return split;
}

QStringList forwardableArguments(const QStringList& arguments, const QString& currentDirectory)
{
    QStringList out;
    const QDir base(currentDirectory);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == kToolFlag && i + 1 < arguments.size()) {
            out << argument << arguments.at(i + 1);
            ++i;
        } else if (isEntryURLArgument(argument) || argument.isEmpty() || QDir::isAbsolutePath(argument)) {
            out << argument;
        } else {
            out << base.absoluteFilePath(argument);
        }
    }
    return out;
}
