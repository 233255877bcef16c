#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where outputs go: next to their input, or into a folder the user chose.
class OutputDestination {
public:
    enum class Kind { sameFolder, customFolder };

    static OutputDestination sameFolder() { return OutputDestination(Kind::sameFolder, {}); }
    static OutputDestination customFolder(QUrl folder) { return OutputDestination(Kind::customFolder, std::move(folder)); }

    Kind kind() const { return kind_; }
    // The chosen folder; empty for sameFolder.
    const QUrl& folder() const { return folder_; }

    friend bool operator==(const OutputDestination&, const OutputDestination&) = default;

private:
    OutputDestination(Kind kind, QUrl folder) : kind_(kind), folder_(std::move(folder)) {}
    Kind kind_;
    QUrl folder_;
};

// The places the output rules read from the system, injectable for tests.
struct OutputLocations {
    // Folders whose contents are thrown away; outputs never land inside them.
    QStringList temporaryRoots;
    // Where outputs go instead, first existing one wins; home is the last resort.
    QString downloads;
    QString desktop;
    QString home;

    // QDir::tempPath(), /tmp, /var/tmp, $XDG_RUNTIME_DIR and Brimora's private
    // folder; the XDG Downloads and Desktop folders; the home folder.
    static OutputLocations system();
};

// True when folder is one of the roots or lies below one. Paths are compared
// cleaned and, where they exist, also with links resolved.
bool isTemporaryFolder(const QString& folder, const QStringList& temporaryRoots);

// The part of a file name before its last extension ("a.tar.gz" → "a.tar",
// ".profile" → ".profile").
QString baseNameWithoutExtension(const QString& fileName);
// "<base>[-<number>][.<extension>]"; number 1 adds nothing.
QString numberedFileName(const QString& base, int number, const QString& extension);

struct OutputPolicy {
    OutputDestination destination = OutputDestination::sameFolder();

    // The folder for the outputs of input: the custom folder when writable, else
    // the input's folder when it is writable and not temporary, else Downloads,
    // Desktop or home.
    QString outputDirectory(const QUrl& input, const OutputLocations& places = OutputLocations::system()) const;
    // The first name "<base><suffix>.<ext>", "<base><suffix>-2.<ext>" … that no
    // item takes at the time of the call, in outputDirectory(input) (created).
    // Files written for the user go through PendingOutput, which claims the name
    // without a race; this is the name a tool can show beforehand.
    QUrl outputURL(const QUrl& input, const QString& suffix, const QString& pathExtension,
                   const OutputLocations& places = OutputLocations::system()) const;

    friend bool operator==(const OutputPolicy&, const OutputPolicy&) = default;
};
size_t qHash(const OutputDestination& destination, size_t seed = 0);
size_t qHash(const OutputPolicy& policy, size_t seed = 0);
