#pragma once

// The record layouts both the reader and the writer of archives know.

#include "archive/ZipArchive.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora::archive {

inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr std::uint32_t kCentralSignature = 0x02014b50;
inline constexpr std::uint32_t kLocalSignature = 0x04034b50;
inline constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
inline constexpr std::size_t kEndSize = 22;
inline constexpr std::size_t kLocatorSize = 20;
inline constexpr std::size_t kZip64EndSize = 56;
inline constexpr std::size_t kCentralSize = 46;
inline constexpr std::size_t kLocalSize = 30;

// Little-endian fields of a record held in memory.
class Fields {
public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}
    std::uint16_t U16(std::size_t at) const noexcept
    {
        return static_cast<std::uint16_t>(Byte(at) | Byte(at + 1) << 8);
    }
    std::uint32_t U32(std::size_t at) const noexcept
    {
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    std::uint64_t U64(std::size_t at) const noexcept
    {
        return static_cast<std::uint64_t>(U32(at)) | static_cast<std::uint64_t>(U32(at + 4)) << 32;
    }

private:
    unsigned Byte(std::size_t at) const noexcept { return static_cast<unsigned char>(bytes_[at]); }
    std::string_view bytes_;
};

// Reads a stretch of the archive in pieces, for the central directory.
class Cursor {
public:
    Cursor(ByteSource &source, std::uint64_t offset, std::uint64_t end) : source_(source), offset_(offset), end_(end) {}

    // The next `size` bytes, valid until the next call; nothing past the end.
    std::optional<std::string_view> Take(std::size_t size)
    {
        if (size > end_ - offset_)
            return std::nullopt;
        if (size > buffer_.size() - start_) {
            // Refill from the offset of the bytes not yet taken.
            const std::uint64_t left = end_ - offset_;
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, std::max<std::size_t>(size, kChunk)));
            buffer_.resize(want);
            start_ = 0;
            if (!source_.ReadAt(offset_, buffer_)) {
                failed_ = true;
                buffer_.clear();
                return std::nullopt;
            }
        }
        const std::string_view piece(buffer_.data() + start_, size);
        start_ += size;
        offset_ += size;
        return piece;
    }
    std::uint64_t Offset() const noexcept { return offset_; }
    bool Failed() const noexcept { return failed_; }

private:
    static inline constexpr std::size_t kChunk = 1 << 16;
    ByteSource &source_;
    std::uint64_t offset_;
    std::uint64_t end_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool failed_ = false;
};


// A source read from its start to its end in large pieces, as a repair
// reads the original: each read served from the piece last read where it
// lies within it, so that an archive of many small entries costs a few
// large reads, not several small ones for each entry.
class ReadAhead final : public ByteSource {
public:
    explicit ReadAhead(ByteSource &source) : source_(source) {}
    std::uint64_t Size() const override { return source_.Size(); }
    platform::Message Failure() const override { return source_.Failure(); }
    bool ReadAt(std::uint64_t offset, std::span<char> into) override
    {
        if (into.size() >= kPiece)
            return source_.ReadAt(offset, into);
        const std::optional<std::string_view> held = View(offset, into.size());
        if (!held)
            return false;
        std::copy(held->begin(), held->end(), into.begin());
        return true;
    }
    std::optional<std::string_view> View(std::uint64_t offset, std::size_t size) override
    {
        if (size > kPiece || offset > Size() || size > Size() - offset)
            return std::nullopt;
        if (offset < start_ || offset + size > start_ + piece_.size()) {
            piece_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, Size() - offset)));
            start_ = offset;
            if (!source_.ReadAt(offset, piece_)) {
                piece_.clear();
                return std::nullopt;
            }
        }
        return std::string_view(piece_).substr(static_cast<std::size_t>(offset - start_), size);
    }

private:
    static inline constexpr std::size_t kPiece = 1 << 20;
    ByteSource &source_;
    std::string piece_;
    std::uint64_t start_ = 0;
};

// Each extra field in turn: its id and its data; false when they do not add up.
template <typename Each>
bool ForEachField(std::string_view extra, Each each)
{
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const Fields fields(extra.substr(at, 4));
        const std::uint16_t id = fields.U16(0);
        const std::uint16_t size = fields.U16(2);
        if (at + 4 + size > extra.size())
            return false;
        each(id, extra.substr(at + 4, size), at);
        at += 4U + size;
    }
    return at == extra.size();
}

// The extra fields without those of one id.
inline std::string WithoutField(std::string_view extra, std::uint16_t dropped)
{
    std::string kept;
    ForEachField(extra, [&](std::uint16_t id, std::string_view data, std::size_t at) {
        if (id != dropped)
            kept += extra.substr(at, 4 + data.size());
    });
    return kept;
}

// Little-endian fields appended, as every zip record holds them.
inline void Add16(std::string &out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Add32(std::string &out, std::uint32_t value)
{
    Add16(out, value & 0xFFFF);
    Add16(out, value >> 16);
}

inline void Put16(std::string &out, std::size_t at, std::uint32_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string &out, std::size_t at, std::uint32_t value)
{
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}

inline void Put64(std::string &out, std::size_t at, std::uint64_t value)
{
    Put32(out, at, static_cast<std::uint32_t>(value & 0xFFFFFFFFU));
    Put32(out, at + 4, static_cast<std::uint32_t>(value >> 32));
}

} // namespace velmora::archive
