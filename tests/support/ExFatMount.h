#pragma once

#include <string>

namespace velmora::test {

// An exFAT file system in an image file, on a loop device, mounted through
// FUSE (Debian's exfat-fuse), as a USB stick from a Mac or Windows is; it
// refuses both RENAME_NOREPLACE and hard links. Unmounted and detached when
// the object goes. `Mounted()` is false, with the reason in `Why()`, where
// this machine cannot do it (not root, no loop device, no exfat-fuse).
class ExFatMount {
public:
    ExFatMount(const std::u16string &image, const std::u16string &mountPoint);
    ~ExFatMount();
    ExFatMount(const ExFatMount &) = delete;
    ExFatMount &operator=(const ExFatMount &) = delete;

    bool Mounted() const { return mounted_; }
    // Unmounts and mounts the same image again, as a stick taken out and
    // put back is; false when it could not be mounted again.
    bool Remount();
    const std::string &Why() const { return why_; }

private:
    std::string mountPoint_;
    std::string device_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace velmora::test
