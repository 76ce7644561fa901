#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The text the error box shows for a message: a "." is added when the
// message ends in a character above U+002E, as the system's box does.
std::u16string ErrorBoxText(std::u16string_view message);

} // namespace velmora
