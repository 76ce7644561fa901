#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// Between our UTF-16 paths and the bytes the file system takes (UTF-8).
//
// A Linux name is any string of bytes; not every one is UTF-8. So that such
// a name still reaches the system exactly as it was, every byte that is not
// part of a well-formed UTF-8 sequence is carried as a lone trail surrogate,
// U+DC80 to U+DCFF (byte 0x80 to 0xFF). Decoding UTF-8 never yields a lone
// surrogate, so these code units stand for nothing else, and the two
// conversions give back exactly the bytes they were handed.
//
// Only these two conversions know the mapping; for everything else the
// escape units are just characters that no normalization or guess touches.

// Refuses U+0000 and every other unpaired surrogate with EArgumentException
// ("パスに無効な文字が含まれています"): neither has a byte form.
std::string ToFileSystemPath(std::u16string_view path);
std::u16string FromFileSystemPath(std::string_view bytes);

inline constexpr bool IsEscapedByte(char16_t c) noexcept
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// The number of bytes ToFileSystemPath gives for the text.
std::size_t FileSystemPathLength(std::u16string_view path) noexcept;

// True when the text holds a byte that was not UTF-8.
bool HasEscapedBytes(std::u16string_view text) noexcept;

// Where a name's bytes stop being UTF-8: each stretch between two ASCII
// characters (or an end) that holds a byte that is not. The bytes around
// such a byte that happen to decode are most likely of the same foreign
// encoding (the second half of a Shift_JIS pair), so the whole stretch is
// one undecodable run, [start, start + length) in code units.
struct UndecodableRun {
    std::size_t start = 0;
    std::size_t length = 0;
};
std::vector<UndecodableRun> UndecodableRuns(std::u16string_view text);

// The text as a user should read it: every byte of an undecodable run is
// written "\xE9", so that such a name never looks like a name it is not
// (no letter made of half a character of another encoding),
// and each control character is written out ("\n", "\r", "\t", "\x1B",
// "\u0085", "\u2028"), so that a name is always one line. Where a name may
// hold a backslash (Linux), it is written "\\", so that no name reads as
// another's escape. Shown once: a shown text is not shown again.
std::u16string ForDisplay(std::u16string_view text);

// A text made of shown parts (a message whose paths went through
// ForDisplay, with the system's own words) kept to one line: controls and
// bytes that are not UTF-8 written out as ForDisplay writes them, a
// backslash left as it is, so that what was shown is never shown twice over.
std::u16string OneLine(std::u16string_view text);

} // namespace velmora::platform
