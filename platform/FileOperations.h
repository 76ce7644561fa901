#pragma once

#include <functional>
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
void MoveEntry(std::u16string_view source, std::u16string_view target);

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

// Calls `visit` for every name in `folder` ("." and ".." aside), in the
// order the system lists them, with whether it is a folder itself (a link
// to a folder is not). Raises an Exception with the system's text when the
// folder cannot be listed.
void ListFolder(std::u16string_view folder, const std::function<void(std::u16string_view name, bool isFolder)> &visit);

} // namespace velmora::platform
