#pragma once

#include "platform/PathRules.h"
#include "support/Messages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace velmora::test {

// A path that entry creation refuses, and the message it must give.
struct RefusedCase {
    const char *name;
    std::u16string path;
    platform::MessageId message;
};

inline void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

// The message with which creation refused the path; a failure if it accepted it.
platform::Message RefusalMessage(const std::u16string &path, const platform::PathRules &rules);

} // namespace velmora::test
