#pragma once

#include <cstdint>

namespace velmora::platform {

// How the system tells one file or folder from every other, whatever its
// name: device and inode on Linux, volume serial number and file id on
// Windows. A name can be given to another object at any moment; this cannot.
struct ObjectIdentity {
    std::uint64_t volume = 0;
    std::uint64_t object = 0;

    friend bool operator==(const ObjectIdentity &, const ObjectIdentity &) = default;
};

// What a listed path named: the object itself (a link as the link) and the
// folder that held it, as the kernel reached them then.
struct ListedIdentity {
    ObjectIdentity object;
    ObjectIdentity folder;

    friend bool operator==(const ListedIdentity &, const ListedIdentity &) = default;
};

// What confirms a file where its identity cannot (FileOperations.h): its
// size and when its contents last changed.
struct ObjectFingerprint {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970

    friend bool operator==(const ObjectFingerprint &, const ObjectFingerprint &) = default;
};

} // namespace velmora::platform
