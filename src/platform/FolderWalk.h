#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <sys/stat.h>
#include <sys/types.h>

// Walking the file system without following links and without leaving traces:
// folders are opened relative to their parent with O_NOFOLLOW and, where the
// owner's right allows it, O_NOATIME, so that looking at a folder does not change
// the access date that clean-ups judge. Entries are read with lstat semantics.
namespace FolderWalk {

// An owned file descriptor (-1 when empty); errno of a failed open is kept.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd, int error = 0) : fd_(fd), error_(error) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// Opens the folder `name` inside the open folder `parent` (AT_FDCWD for a path).
// A link in the last component is refused unless `followLink` is set.
Descriptor openFolderAt(int parent, const char* name, bool followLink = false);
Descriptor openFolder(const QString& path, bool followLink);

// One direct entry of a folder, read without following a link.
struct Entry {
    const char* name = nullptr;
    struct stat info {};
    bool infoRead = false;

    bool isFolder() const { return infoRead && S_ISDIR(info.st_mode); }
    bool isLink() const { return infoRead && S_ISLNK(info.st_mode); }
};

// Calls `visit` for each entry of the open folder (not "." and ".."), in the
// order the file system lists them, until it returns false or the stop is
// requested. The folder descriptor stays open and usable. Errno when the folder
// cannot be listed, else 0.
int forEachEntry(int folder, const std::function<bool(const Entry&)>& visit, std::stop_token stop = {});

// Bytes the file system allocated for one entry.
inline qint64 allocatedSize(const struct stat& info) { return qint64(info.st_blocks) * 512; }

// Milliseconds since the epoch of the modification and access dates.
qint64 modificationMs(const struct stat& info);
qint64 accessMs(const struct stat& info);

// What a walk below a folder does after visiting a folder entry.
enum class Descend { into, skip };

// One entry met below the start folder: `folder` is the open folder that holds
// it and `relativeFolder` that folder's path from the start ("" for the start).
using TreeVisitor = std::function<Descend(int folder, const QByteArray& relativeFolder, const Entry& entry)>;

// Calls `visit` for every entry below the open folder, depth first, each folder
// before its contents (which are walked unless the visit says skip). Links are
// never followed; folders that cannot be opened are passed over. Ends early on
// a stop request.
void forEachBelow(int folder, const TreeVisitor& visit, std::stop_token stop = {});

// The allocated bytes of everything below the open folder: files and other
// non-folders count, links count nothing and are never followed. Folders that
// cannot be opened are passed over. Stops early, with the sum so far, on a stop request.
qint64 treeAllocatedSize(int folder, std::stop_token stop = {});

} // namespace FolderWalk
