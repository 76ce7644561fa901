#pragma once

#include "platform/Message.h"

namespace velmora {

// The core's messages in the window's language: each id's source text
// (context "Message") looked up in the translators installed at the moment
// it is asked for.
class QtCatalogue final : public platform::Catalogue {
public:
    std::u16string Template(platform::MessageId id) const override;
};

} // namespace velmora
