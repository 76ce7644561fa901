#pragma once

#include "platform/Message.h"

#include <cstdint>
#include <string_view>

namespace velmora::cli {

// The messages in one language, from a catalogue compiled by msgfmt (GNU
// .mo) out of the window's own translations: velmora-cli reads the same
// texts as the window without linking Qt. The image is read in place and
// must outlive the catalogue; an image that is not a .mo, or a message it
// lacks, gives the source text (Japanese).
class MoCatalogue final : public platform::Catalogue {
public:
    explicit MoCatalogue(std::string_view image) noexcept;

    std::u16string Template(platform::MessageId id) const override;

    // The translation stored under `key` ("context" "\4" "source" for a text
    // with a context, as msgfmt stores it); empty when there is none.
    std::string_view Find(std::string_view key) const noexcept;

private:
    std::string_view image_;
    bool swapped_ = false;  // written on a machine of the other byte order
    std::uint32_t count_ = 0;
    std::uint32_t originals_ = 0;
    std::uint32_t translations_ = 0;

    std::uint32_t Word(std::size_t offset) const noexcept;
    std::string_view Text(std::uint32_t table, std::uint32_t index) const noexcept;
};

} // namespace velmora::cli
