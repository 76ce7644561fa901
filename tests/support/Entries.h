#pragma once

#include "model/Model.h"
#include "support/Messages.h"
#ifndef _WIN32
#include "platform/posix/SystemCalls.h"
#endif

#include <string>

namespace velmora::test {

// One name used across the tests: "がé" written decomposed (か + U+3099,
// e + U+0301) and its NFC form.
inline const std::u16string kDecomposed = u"\u304B\u3099e\u0301";
inline const std::u16string kComposed = u"\u304C\u00E9";

// The message of the error that Rename raises, or nothing when it succeeds.
platform::Message RenameError(TRenameFile &entry);

#ifndef _WIN32
// The real calls, but renameat2 refuses RENAME_NOREPLACE with EINVAL, as
// NFS, sshfs and FUSE file systems do.
platform::SystemCalls WithoutNoReplace();

// Whether a link made by a move is the one to the new name (kComposed), not
// one of the links the move makes under names of its own.
bool IsLinkToNewName(const char *to);
#endif

} // namespace velmora::test
