#pragma once

#include "CliOutput.h"
#include "platform/Message.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// Exit statuses, as scripts rely on them.
inline constexpr int kExitDone = 0;      // every entry renamed, or nothing to do
inline constexpr int kExitFailed = 1;    // some entry failed, was refused or not reached
inline constexpr int kExitUsage = 2;     // the command line was wrong: nothing was done

// Everything velmora-cli does after its host has read its arguments: the
// entries made or walked as the window makes them, a dry run or a run with
// the window's order, promises and messages, a line (or a JSON object) for
// each entry, and the summary. `interrupted` is set by the host on Ctrl+C:
// the run stops after the entry in hand. `english` gives the "message" of
// the JSON objects, which programs read: English in every language (the
// user's own text, when it differs, goes in "message_localized"); `texts`
// when not given.
int RunCommandLine(const std::vector<std::u16string> &arguments, CliOutput &output,
                   const platform::Catalogue &texts, const std::atomic<bool> &interrupted,
                   std::u16string_view version, const platform::Catalogue *english = nullptr);

// For the host's signal or console handler, once it has set `interrupted`:
// a watch that sleeps until something happens wakes and sees it. Safe in a
// signal handler.
void WakeTheWatch() noexcept;

} // namespace velmora::cli
