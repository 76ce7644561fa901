#pragma once

#include "Message.h"
#include "ObjectIdentity.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// Gives the file, folder or link at `source` the name `target`, in the
// host's own way. The source is taken as it is, a link as a link: its
// target is never touched. The move either completes or raises an
// Exception that carries the user's message, and then nothing on disk has
// changed; it never replaces what stands at the target, also when something
// appears there while the move is under way. A source that cannot be found
// is an error too.
//
// `listed`, when given, is what the source named when it was listed: the
// move is made only while the source path still reaches that folder and
// names that object in it; otherwise it raises EInOutError
// (MessageId::ReplacedSinceListed) and nothing changes.
//
// Returns a note for the log when the move succeeded but left a name of its
// own behind, naming it; empty otherwise.
Message MoveEntry(std::u16string_view source, std::u16string_view target, const ListedIdentity *listed = nullptr);

// While one lives on a thread, that thread's moves keep the folder they last
// opened and take it again for the next entry in the same folder, as a run
// renames a folder's entries one after another: once its path is seen to
// lead to that same folder still, it is not opened again. Ends with the
// scope, and the folder is closed. Where the host gains nothing by it,
// nothing changes.
class FolderReuse {
public:
    FolderReuse();
    ~FolderReuse();
    FolderReuse(const FolderReuse &) = delete;
    FolderReuse &operator=(const FolderReuse &) = delete;

    struct Held;

private:
    Held *held_ = nullptr;
    Held *outer_ = nullptr;
};

// Where the file system offers no rename that refuses to replace, a move
// first claims the new name with an empty file or folder of its own, then
// moves onto it; should the program die between the two, that empty claim
// stays. While a listener lives on a thread, it is told each claim that
// thread's moves are about to make and have just made: its path, the
// object made, and the time of last change the claim is given (`mark`,
// nanoseconds since 1970), so that only that object is ever taken for
// ours. A claim told before it is made has no object yet (an
// ObjectIdentity of zeros): then only an empty file at that fresh name of
// ours is, or an empty one carrying its mark. The mark is what tells the
// claim where object numbers are not kept (FUSE hands them out anew once
// the kernel has forgotten a file). A listener that answers false could
// not record the claim: a claim not yet made is then not made, and the
// move fails.
class ClaimListener {
public:
    using Told = std::function<bool(std::u16string_view path, const ObjectIdentity &made,
                                    std::optional<std::int64_t> mark)>;
    explicit ClaimListener(Told told);
    ~ClaimListener();
    ClaimListener(const ClaimListener &) = delete;
    ClaimListener &operator=(const ClaimListener &) = delete;

    // Tells the listener of this thread, when there is one; false when it
    // could not record the claim.
    static bool Claimed(std::u16string_view path, const ObjectIdentity &made,
                        std::optional<std::int64_t> mark = std::nullopt);

private:
    Told told_;
    ClaimListener *outer_;
};

// True when a move's failure says the new name was taken: the host's
// "already exists" texts for a file or a folder, or the system's own.
bool IsTakenNameRefusal(const Message &failure);

// What `path` names now (a link as the link) and the folder that holds it;
// nothing when the path names nothing.
std::optional<ListedIdentity> IdentityOf(std::u16string_view path);

// The path of the folder `path` as the system reaches it, every link and
// "." or ".." resolved; nothing when it cannot be reached.
std::optional<std::u16string> ResolvedFolderPath(std::u16string_view path);

// True when `path` itself is a link (a symbolic link, or a junction on Windows).
bool IsLink(std::u16string_view path);

// A file dialog shows names decoded for display, each run of bytes that is
// not UTF-8 turned into U+FFFD, and hands back the path as shown. This
// finds the path on disk that the shown one stands for, component by
// component, so that the entry names exactly the file the user chose. A
// path without U+FFFD comes back as it is. When several names on disk look
// the same, no choice is made: EInOutError names the shown path.
std::u16string ExactPathOf(std::u16string_view shownPath);

// True when `path` names a folder itself, not a link to one: a folder whose
// contents a walk may list.
bool IsFolderItself(std::u16string_view path);

// On a file system that numbers its objects anew at each mount (FUSE,
// FAT, exFAT, SMB), an object's identity says nothing once the volume has
// been mounted again: another object may carry its numbers. There a file
// is confirmed by its name and its fingerprint (ObjectIdentity.h).
// The fingerprint of what `path` names (a link as the link); nothing for
// a folder (its time changes with what it holds) or when it names nothing.
std::optional<ObjectFingerprint> FingerprintOf(std::u16string_view path);
// False when the file system holding `path` does not keep its object
// numbers from one mount to the next; true where that cannot be told.
bool KeepsObjectNumbers(std::u16string_view path);
// The mount of the file system holding `path` as one number that no other
// mount takes before the system starts again, nor after (the boot is part
// of it): while it is the same, so are the object numbers a file system
// that renumbers at each mount hands out. Nothing where the system cannot
// tell one mount from the next.
std::optional<std::uint64_t> MountSession(std::u16string_view path);

// A path a walk has put together, in a form the host's calls take at any
// length: on Windows, once it nears the plain form's limit, the extended
// form of its full path (which the system takes exactly as written);
// elsewhere, and below that, the path itself.
std::u16string AtAnyLength(std::u16string path);

} // namespace velmora::platform
