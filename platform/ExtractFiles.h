#pragma once

#include "Message.h"
#include "ObjectIdentity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// What an extraction needs of files: a target folder, and below it folders,
// files and links made new, never over anything. Each is made only inside
// a folder reached from the target through folders alone: a link on the
// way is refused, never followed, so another program that swaps a folder
// for a link meanwhile cannot lead a file out. Paths below the target are
// relative, their names separated by '/'. Each failure carries the
// system's words.

struct MadeObject {
    enum class Outcome { Made, Taken, Failed } outcome = Outcome::Failed;
    ObjectIdentity identity;
    ObjectFingerprint fingerprint;  // a file's, once it is whole
    Message failure;
};

// A file being extracted: written under a fresh name of ours in its folder,
// then given its name when whole. Removed when it was never given its name.
class ExtractedFile {
public:
    virtual ~ExtractedFile() = default;
    // Where it is now, in the host's spelling, and what it is.
    virtual const std::u16string &Path() const noexcept = 0;
    virtual ObjectIdentity Identity() const noexcept = 0;
    virtual bool Write(std::string_view bytes) = 0;
    // Closes it with these permission bits (never a set-id bit) and this
    // time of last change (nanoseconds since 1970), when given.
    virtual bool Close(std::optional<std::uint32_t> mode, std::optional<std::int64_t> modified) = 0;
    // Gives the closed file `name` in its folder, in one step and never over
    // anything: Taken when something has that name (the file stays ours
    // under its own name, for another try).
    virtual MadeObject Place(std::u16string_view name) = 0;
    virtual const Message &Failure() const noexcept = 0;
};

class ExtractTarget {
public:
    // Opens `folder` as the target; when `make`, it is made first, and
    // Taken when something has its name.
    ExtractTarget(std::u16string_view folder, bool make);
    ~ExtractTarget();
    ExtractTarget(const ExtractTarget &) = delete;
    ExtractTarget &operator=(const ExtractTarget &) = delete;

    // The target's own making or opening.
    const MadeObject &Opened() const noexcept { return opened_; }
    // A path below the target in the host's spelling, for the journal and the log.
    std::u16string PathOf(std::u16string_view relative) const;

    MadeObject MakeFolder(std::u16string_view relative);
    // A symbolic link holding `target` as it is; refused where the host
    // makes none for a user (Windows).
    MadeObject MakeLink(std::u16string_view relative, std::string_view target);
    // A new file in the folder `folder` (relative; empty: the target).
    std::unique_ptr<ExtractedFile> NewFile(std::u16string_view folder, Message &failure);

    struct Held;

private:
    std::u16string root_;
    MadeObject opened_;
    std::unique_ptr<Held> held_;
};

} // namespace velmora::platform
