#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Names a walk leaves out, by shell patterns ("@eaDir", "*.tmp", "#recycle",
// ".snapshot"): "*" any run of characters, "?" one character, "[...]" one of
// a set ("[a-z]", "[!0-9]"), "\" takes the next character as it is. A
// pattern matches a whole name, never a path. Case counts. A name matches in
// either spelling: "café*" leaves out "cafe\u0301.txt" too, which is the
// very name this program is for.
class NameExclusions {
public:
    NameExclusions() = default;
    explicit NameExclusions(const std::vector<std::u16string> &patterns);

    bool Empty() const noexcept { return patterns_.empty(); }
    bool Excludes(std::u16string_view name) const;

private:
    std::vector<std::u32string> patterns_;  // in NFC, as code points
};

// Whether `name` matches the shell pattern `pattern` as a whole, code point
// by code point.
bool MatchesPattern(std::u32string_view pattern, std::u32string_view name) noexcept;

} // namespace velmora
