#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

// Points the private temporary folder (and so the drop staging root) into a
// fresh folder for the test's lifetime.
class StagingEnvironment {
public:
    StagingEnvironment()
        : saved_(qgetenv("XDG_RUNTIME_DIR"))
        , hadValue_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
    }
    ~StagingEnvironment()
    {
        if (hadValue_)
            qputenv("XDG_RUNTIME_DIR", saved_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    QString root() const { return dir_.path() + QStringLiteral("/Brimora-Drops"); }
    // Every file below the staging root, as paths relative to it.
    QStringList files() const
    {
        QStringList found;
        QDir base(root());
        QDirIterator it(root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(base.relativeFilePath(it.next()));
        return found;
    }
    // Entries directly in the staging root.
    QStringList entries() const
    {
        return QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
    bool hadValue_;
};
