#pragma once

#include <functional>
#include <string>

namespace velmora::test {

// A journal's line as its writer makes it, from its body: the CRC-32 of the
// body in hex, a blank, the body, the line's end.
std::string JournalLine(const std::string &body);

// Writes every line of the journal at `path` again, its body as `change`
// gives it back, each with a check of its own: a journal as another version
// of the program, or another clock, would have written it.
void RewriteJournal(const std::u16string &path, const std::function<std::string(std::string body)> &change);

} // namespace velmora::test
