#include "support/AsOtherUser.h"

#include <grp.h>
#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
} // namespace

AsOtherUser::AsOtherUser()
{
    wasRoot_ = ::geteuid() == 0;
    if (!wasRoot_)
        return;
    ::getresgid(&realGroup_, &effectiveGroup_, &savedGroup_);
    const int count = ::getgroups(0, nullptr);
    groups_.resize(size_t(count > 0 ? count : 0));
    if (count > 0)
        ::getgroups(count, groups_.data());
    // access() checks the real ids and opendir() the effective ones: move both.
    ok_ = ::setgroups(0, nullptr) == 0 && ::setresgid(kNogroup, kNogroup, 0) == 0
        && ::setresuid(kNobody, kNobody, 0) == 0 && ::getuid() == kNobody && ::geteuid() == kNobody;
}

AsOtherUser::~AsOtherUser()
{
    if (!wasRoot_)
        return;
    // The saved user id is still root, so the way back is open.
    if (::setresuid(0, 0, 0) == 0) {
        (void)::setresgid(realGroup_, effectiveGroup_, savedGroup_);
        (void)::setgroups(groups_.size(), groups_.data());
    }
}
