#pragma once

#include <functional>
#include <string>

namespace velmora::test {

// Runs `work` as a user without privileges and gives back the text it
// returned. Root ignores file permissions, so as root `work` runs in a child
// process as "nobody" (what it changes in memory stays there); otherwise it
// runs here.
std::u16string AsUnprivilegedUser(const std::function<std::u16string()> &work);

} // namespace velmora::test
