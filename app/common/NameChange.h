#pragma once

#include "platform/Message.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One place where a name and its NFC form differ: the span of code units in
// each that normalization changes. A span never cuts a surrogate pair, and
// never leaves a combining mark outside it whose base is inside, so that what
// is marked reads as whole characters.
struct NameChange {
    std::size_t sourceStart = 0;
    std::size_t sourceLength = 0;
    std::size_t destStart = 0;
    std::size_t destLength = 0;

    bool Changes() const noexcept { return sourceLength != 0 || destLength != 0; }
};

// Every change, first to last, each as small as it can be: both names are cut
// into characters with their marks (a base and what attaches to it; an
// undecodable run whole), the characters the two share in order are left
// out, and what remains between two shared ones is one change, or one a
// character where as many go as come. So "ロゴ_バージョン" written with two
// voicing marks has two changes, ゴ and ジ, not "ゴ_バージ". Empty when
// nothing changes.
std::vector<NameChange> ChangesBetween(std::u16string_view source, std::u16string_view dest);

// The same spans, counted in the names as the grid shows them (ForDisplay),
// where a control character or a byte that is not UTF-8 takes several units.
std::vector<NameChange> ShownChangesBetween(std::u16string_view source, std::u16string_view dest);

// Each change spelled out as characters and code points, one a line, for
// example "か U+304B + ゙ U+3099 → が U+304C". Empty when nothing changes.
std::u16string DescribeChange(std::u16string_view source, std::u16string_view dest);

// Why a name whose bytes are not UTF-8 is not renamed, with those bytes
// written as "\xE9 \xFF".
platform::Message DescribeUndecodedName(std::u16string_view name);

} // namespace velmora
