/*
 * Computes SHA-256 over bytes that arrive in pieces of any size. Add cuts the input into 64-byte
 * blocks, which Block folds into state_, and holds an incomplete block in pending_ until more
 * bytes come. Hex pads what is left through that same Add and prints state_, so it comes last and
 * once per object. Sha256OfFile runs a whole file through these steps.
 */
#include "Sha256.h"

#include "ArchiveFiles.h"

#include <cstring>

namespace velmora::platform {

namespace {

constexpr std::uint32_t kRounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `bits` must lie between 1 and 31, since a shift by the full 32 bits is undefined. Rotate(1, 7)
// gives 0x02000000.
constexpr std::uint32_t Rotate(std::uint32_t value, int bits) noexcept
{
    return (value >> bits) | (value << (32 - bits));
}

} // namespace

Sha256::Sha256() noexcept
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}
{
}

void Sha256::Block(const unsigned char *block) noexcept
{
    std::uint32_t w[64];
    // The first 16 words are the block read big-endian, whatever the host's byte order: the bytes
    // 61 62 63 80 become 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<std::uint32_t>(block[i * 4]) << 24 | static_cast<std::uint32_t>(block[i * 4 + 1]) << 16
               | static_cast<std::uint32_t>(block[i * 4 + 2]) << 8 | static_cast<std::uint32_t>(block[i * 4 + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        // Unsigned sums wrap modulo 2^32, as the algorithm requires.
        const std::uint32_t t1 = h + s1 + choice + kRounds[i] + w[i];
        const std::uint32_t s0 = Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // The shift runs from h down to a, so that each variable takes its neighbour's old value;
        // e must be set before d is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The block's result is added to the state it began with, which chains each block to those
    // before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

void Sha256::Add(std::string_view bytes) noexcept
{
    length_ += bytes.size();
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t size = bytes.size();
    // With 10 bytes pending and 70 coming in, 54 complete the block and the last 16 are kept for
    // the next call.
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        if (pendingSize_ < pending_.size())
            return;
        Block(pending_.data());
        pendingSize_ = 0;
    }
    for (; size >= 64; data += 64, size -= 64)
        Block(data);
    // Reached only with nothing pending, so the rest, under 64 bytes, may start at the front of
    // the buffer.
    std::memcpy(pending_.data(), data, size);
    pendingSize_ = size;
}

std::string Sha256::Hex() noexcept
{
    // Taken before the padding, because Add counts the padding bytes in length_ too.
    const std::uint64_t bits = length_ * 8;
    const unsigned char one = 0x80;
    Add(std::string_view(reinterpret_cast<const char *>(&one), 1));
    const unsigned char zero = 0;
    // Leaves exactly 8 bytes for the length. After 3 bytes of input, 0x80 and 52 zeros reach 56;
    // after 60 bytes, the zeros first fill that block and then 56 bytes of another.
    while (pendingSize_ != 56)
        Add(std::string_view(reinterpret_cast<const char *>(&zero), 1));
    unsigned char tail[8];
    for (int i = 0; i < 8; ++i)
        tail[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    Add(std::string_view(reinterpret_cast<const char *>(tail), 8));
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint32_t word : state_) {
        // The highest four bits come first and leading zeros stay, so the text always has 64
        // digits.
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += kDigits[(word >> shift) & 0xF];
    }
    return hex;
}

std::optional<std::string> Sha256OfFile(std::u16string_view path)
{
    FileReader file(path);
    if (!file.Opened())
        return std::nullopt;
    Sha256 digest;
    std::string buffer;
    // Reads at most 1 MiB at a time, up to the size the reader reports. An empty file skips the
    // loop and gives the digest of no bytes.
    for (std::uint64_t at = 0; at < file.Size();) {
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size() - at, 1 << 20)));
        if (!file.ReadAt(at, buffer))
            return std::nullopt;
        digest.Add(buffer);
        at += buffer.size();
    }
    return digest.Hex();
}

} // namespace velmora::platform
