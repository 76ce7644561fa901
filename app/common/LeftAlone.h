#pragma once

#include "model/NameReading.h"
#include "model/NameTaken.h"
#include "platform/Message.h"

namespace velmora {

// Why an entry a run did not rename was left as it is by the user's own
// choice, and not failed: a twin holds its NFC name while twins are to be
// left alone (not "keep both"), or its name is not UTF-8 while no encoding
// is chosen to read it in. Both windows and velmora-cli count such entries
// apart from failures, and point to the choice that would act on them.
enum class LeftAlone { No, Twin, NotUtf8 };

LeftAlone WhyLeftAlone(const platform::Message &failure, TwinChoice twins, const NameDecoding &decoding) noexcept;

// Whether a failure says a twin holds the name: SaysTwin, model/NameTaken.h.

} // namespace velmora
