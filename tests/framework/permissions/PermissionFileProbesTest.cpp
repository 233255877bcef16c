// File-system probes (full disk access, camera nodes, the speech model) over
// real folders. Refusals are made with permission bits; run as root, each
// probe runs as "nobody" so the bits count.
#include "framework/PermissionFileProbes.h"
#include "framework/PermissionProbe.h"
#include "support/AsOtherUser.h"
#include "framework/permissions/StatusPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PermissionFileProbesTestFile {

namespace {

// Builds small trees of files and folders with chosen permission bits, then checks which status
// the disk, camera and speech model probes report for them. The parameterized cases hold the
// layouts as data, and the test bodies turn them into real paths under a PlacesFolder. Where
// refusals matter, the tree has to be finished before AsOtherUser is created, because the probe
// then runs without the rights to change it. The PlacesFolder is declared first, so it is
// destroyed last and unlocks and removes its tree after AsOtherUser has gone.
class PlacesFolder {
public:
    // QTemporaryDir makes its folder for the owner alone. Without search permission for others,
    // the other user could reach nothing below it and every place would look absent.
    PlacesFolder() { ::chmod(QFile::encodeName(dir_.path()).constData(), 0755); }
    ~PlacesFolder()
    {
        // Locked places have to open again for the clean-up of an ordinary user.
        for (const QString& path : locked_)
            ::chmod(QFile::encodeName(path).constData(), 0700);
    }

    // Only builds the name and creates nothing, which is how the tests get a missing place.
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString folder(const QString& name, mode_t mode)
    {
        // mkpath also creates missing parents and accepts a folder that already exists, so a
        // second call with the same name just changes its mode.
        QDir(dir_.path()).mkpath(name);
        return setMode(path(name), mode);
    }
    QString file(const QString& name, mode_t mode)
    {
        // Opening for writing creates no folders, so the parent has to exist and still be open to
        // us.
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.close();
        return setMode(path(name), mode);
    }

private:
    // The mode is set by chmod after creation because the umask would trim it otherwise: under
    // 022, a file meant to be 0666 would end up 0644.
    QString setMode(const QString& path, mode_t mode)
    {
        ::chmod(QFile::encodeName(path).constData(), mode);
        // Only places without any read bit are remembered: mode 0 is, 0444 is not. Prepending puts
        // the newest first, so an outer folder locked after its contents is opened before them.
        if ((mode & 0444) == 0)
            locked_.prepend(path);
        return path;
    }

    QTemporaryDir dir_;
    QStringList locked_;
};

// The last kind is a readable file whose parent folder has mode 0, so even its status is out of
// reach.
enum class Place { missing, lockedFolder, openFolder, lockedFile, readableFile, insideLockedFolder };

struct DiskCase {
    const char* name;
    std::vector<Place> places;
    PermissionStatus expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }
};

class FullDiskAccess : public ::testing::TestWithParam<DiskCase> {};

TEST_P(FullDiskAccess, FirstOpenablePlaceWinsAndRefusalsOnlyDeny)
{
    PlacesFolder folder;
    QStringList paths;
    int index = 0;
    for (Place place : GetParam().places) {
        // The running index gives each place its own name, place0, place1 and so on, and the paths
        // keep the order of the case.
        const QString name = QStringLiteral("place%1").arg(index++);
        switch (place) {
        case Place::missing: paths << folder.path(name); break;
        case Place::lockedFolder: paths << folder.folder(name, 0); break;
        case Place::openFolder: paths << folder.folder(name, 0755); break;
        case Place::lockedFile: paths << folder.file(name, 0); break;
        case Place::readableFile: paths << folder.file(name, 0644); break;
        case Place::insideLockedFolder:
            // The folder stays open while the inner file is written and is locked only afterwards.
            // Locked first, it would keep an ordinary user from creating the file.
            folder.folder(name, 0755);
            paths << folder.file(name + QStringLiteral("/inner"), 0644);
            folder.folder(name, 0);
            break;
        }
    }
    AsOtherUser other;
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(fullDiskAccessStatus(paths), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, FullDiskAccess,
    ::testing::Values(
        DiskCase{"NonePresent", {Place::missing, Place::missing}, PermissionStatus::notDetermined},
        // A place whose status cannot be read counts as absent, not as a refusal.
        DiskCase{"OnlyBehindALockedFolder", {Place::insideLockedFolder, Place::missing},
                 PermissionStatus::notDetermined},
        DiskCase{"LockedFolderThenReadableFile", {Place::lockedFolder, Place::missing, Place::readableFile},
                 PermissionStatus::granted},
        DiskCase{"LockedFileThenOpenFolder", {Place::lockedFile, Place::openFolder}, PermissionStatus::granted},
        DiskCase{"OpenFolderBeforeARefusal", {Place::openFolder, Place::lockedFile}, PermissionStatus::granted},
        DiskCase{"PresentAndNoneReadable", {Place::missing, Place::lockedFolder, Place::lockedFile},
                 PermissionStatus::denied}),
    [](const auto& info) { return std::string(info.param.name); });

// The default places must really be closed to an ordinary user, or every user
// would read as granted.
TEST(FullDiskAccessDefaults, EveryPresentDefaultPlaceRefusesAnOrdinaryUser)
{
    const QStringList paths = PermissionProbe::defaultPlaces().protectedPaths;
    ASSERT_FALSE(paths.isEmpty());
    AsOtherUser other;
    ASSERT_TRUE(other.ok());
    for (const QString& path : paths) {
        // An absent place would give notDetermined, not denied, so it is skipped. The check
        // already runs as the other user, and each path is probed alone so that a failure names
        // the place.
        if (QFileInfo::exists(path)) {
            EXPECT_EQ(fullDiskAccessStatus({path}), PermissionStatus::denied) << path.toStdString();
        }
    }
}

struct CameraCase {
    const char* name;
    // The mode is an int because the unsigned mode_t could not tell -1 from real permission bits.
    std::vector<std::pair<const char*, int>> nodes; // name, mode; mode -1: a folder
    PermissionStatus expected;
    friend void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }
};

class CameraNodes : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraNodes, ReadWritableVideoNodeGrants)
{
    PlacesFolder folder;
    const QString devices = folder.folder(QStringLiteral("dev"), 0755);
    for (const auto& [name, mode] : GetParam().nodes) {
        const QString node = QStringLiteral("dev/") + QLatin1String(name);
        // The nodes are plain files, so these cases turn on name, kind and access bits, with no
        // camera needed.
        mode < 0 ? folder.folder(node, 0755) : folder.file(node, mode_t(mode));
    }
    AsOtherUser other;
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(cameraStatus(devices), GetParam().expected);
}

// In the first case audio0 is usable but has the wrong name, and video-folder has a fitting name
// but is a folder. Neither counts as a camera, hence notDetermined and not denied.
INSTANTIATE_TEST_SUITE_P(
    Devices, CameraNodes,
    ::testing::Values(
        CameraCase{"NoVideoNode", {{"audio0", 0666}, {"video-folder", -1}}, PermissionStatus::notDetermined},
        CameraCase{"UsableNode", {{"video0", 0666}}, PermissionStatus::granted},
        CameraCase{"NodeWeMayNotUse", {{"video0", 0}}, PermissionStatus::denied},
        // Capture opens the node read-write: read access alone is not enough.
        CameraCase{"ReadOnlyNode", {{"video0", 0444}}, PermissionStatus::denied},
        CameraCase{"UnusableThenUsableNode", {{"video0", 0}, {"video2", 0666}}, PermissionStatus::granted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraNodes, MissingDeviceFolderIsNotDetermined)
{
    PlacesFolder folder;
    EXPECT_EQ(cameraStatus(folder.path(QStringLiteral("no-such-dev"))), PermissionStatus::notDetermined);
}

class SpeechModel : public ::testing::Test {
protected:
    // Debian's layout: the acoustic model folder, dictionary and language model beside it.
    QString install(const QStringList& leaveOut = {}, const QString& weights = QStringLiteral("sendump"))
    {
        // Creating the inner folder also creates the outer en-us, which receives the dictionary
        // and the language model.
        const QString model = folder.folder(QStringLiteral("en-us/en-us"), 0755);
        for (const QString& name : {QStringLiteral("en-us/mdef"), QStringLiteral("en-us/means"),
                                    QStringLiteral("en-us/variances"), QStringLiteral("en-us/transition_matrices"),
                                    QStringLiteral("en-us/noisedict"), QStringLiteral("en-us/feat.params"),
                                    QStringLiteral("en-us/") + weights, QStringLiteral("cmudict-en-us.dict"),
                                    QStringLiteral("en-us.lm.bin")}) {
            // Names are relative to the outer folder: "en-us/means" leaves out en-us/en-us/means
            // on disk, while "cmudict-en-us.dict" leaves out the file beside the model. A name
            // that matches no entry leaves out nothing.
            if (!leaveOut.contains(name))
                folder.file(QStringLiteral("en-us/") + name, 0644);
        }
        return model;
    }
    PlacesFolder folder;
};

TEST_F(SpeechModel, AbsentModelIsNotDeterminedAndACompleteOneGrants)
{
    // This has to come before install(), while the model folder does not exist yet.
    EXPECT_EQ(speechModelStatus(folder.path(QStringLiteral("en-us/en-us"))), PermissionStatus::notDetermined);
    EXPECT_EQ(speechModelStatus(install()), PermissionStatus::granted);
}

TEST_F(SpeechModel, PlainMixtureWeightsServeAsWellAsCompressedOnes)
{
    EXPECT_EQ(speechModelStatus(install({}, QStringLiteral("mixture_weights"))), PermissionStatus::granted);
}

TEST_F(SpeechModel, IncompleteModelDenies)
{
    // The model folder is there, so a missing part means denied and not notDetermined.
    EXPECT_EQ(speechModelStatus(install({QStringLiteral("en-us/means")})), PermissionStatus::denied);
}

TEST_F(SpeechModel, MissingDictionaryBesideTheModelDenies)
{
    EXPECT_EQ(speechModelStatus(install({QStringLiteral("cmudict-en-us.dict")})), PermissionStatus::denied);
}

TEST_F(SpeechModel, UnreadableModelFileDenies)
{
    // The model is complete and only the bits of one file change, so presence alone must not
    // grant. The chmod comes before the switch because only the owner or root may change a mode.
    const QString model = install();
    ::chmod(QFile::encodeName(model + QStringLiteral("/mdef")).constData(), 0);
    AsOtherUser other;
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(speechModelStatus(model), PermissionStatus::denied);
}

// The list of files must match what Debian's model package really installs.
TEST(SpeechModelInstalled, DebianModelPackageGrants)
{
    const QString model = PermissionProbe::defaultPlaces().speechModelFolder;
    if (!QFileInfo(model).isDir())
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    EXPECT_EQ(speechModelStatus(model), PermissionStatus::granted);
}

} // namespace

} // namespace PermissionFileProbesTestFile
