#pragma once

#include <string>

namespace velmora::test {

// A FUSE mount of one folder onto another, unmounted when the object goes:
// by default bindfs, which refuses RENAME_NOREPLACE as NFS and sshfs do, or
// another program that takes the same two arguments and returns once the
// mount is there. `Mounted()` is false, with the reason in `Why()`, where
// this machine cannot mount one (no such program, no /dev/fuse, no
// permission).
class FuseMount {
public:
    FuseMount(const std::u16string &source, const std::u16string &mountPoint, const char *program = "bindfs");
    ~FuseMount();
    FuseMount(const FuseMount &) = delete;
    FuseMount &operator=(const FuseMount &) = delete;

    bool Mounted() const { return mounted_; }
    const std::string &Why() const { return why_; }

private:
    std::string mountPoint_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace velmora::test
