#pragma once

#include "platform/Message.h"

namespace velmora {

// The ids of the texts only a window shows (WindowMessageIds.def). They are
// message ids like the core's, read through the same catalogues, but the
// core's enum does not name them: `WindowMessageId::ColumnSource` is used
// where the core's texts are `MessageId::PathNotFound`.
namespace WindowMessageId {
#define VELMORA_MESSAGE(name, number, arguments) inline constexpr platform::MessageId name{number};
#include "WindowMessageIds.def"
} // namespace WindowMessageId

// Every id of the windows' own texts, for the checks that each catalogue
// holds them all (with platform::kCatalogueIds).
inline constexpr platform::MessageId kWindowCatalogueIds[] = {
#define VELMORA_MESSAGE(name, number, arguments) WindowMessageId::name,
#include "WindowMessageIds.def"
};

} // namespace velmora
