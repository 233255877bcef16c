#pragma once

#include <sys/types.h>

#include <vector>

// Root passes every permission check, so while this lives the process runs as
// "nobody" (real and effective ids; root stays the saved id to come back to).
// Run by an ordinary user it changes nothing: permission bits already apply.
class AsOtherUser {
public:
    AsOtherUser();
    ~AsOtherUser();
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

    // False when root could not leave its rights: the test would prove nothing.
    bool ok() const { return ok_; }

private:
    bool wasRoot_ = false;
    bool ok_ = true;
    gid_t realGroup_ = 0, effectiveGroup_ = 0, savedGroup_ = 0;
    std::vector<gid_t> groups_;
};
