#pragma once

#include "Message.h"

#include <exception>
#include <string>
#include <string_view>

namespace velmora::platform {

// The common error class: every failure the program reports carries a
// message for the user, by id (see Message.h).
class Exception : public std::exception {
public:
    explicit Exception(Message message);
    explicit Exception(MessageId id) : Exception(Said(id)) {}
    const Message &Text() const noexcept { return message_; }
    // For a developer's eyes: the id's number, or a verbatim text as UTF-8.
    const char *what() const noexcept override { return what_.c_str(); }

private:
    Message message_;
    std::string what_;
};

#define VELMORA_EXCEPTION_KIND(Kind, Base)                                                        \
    class Kind : public Base {                                                                    \
    public:                                                                                       \
        using Base::Base;                                                                         \
    };

VELMORA_EXCEPTION_KIND(EPathTooLongException, Exception)
VELMORA_EXCEPTION_KIND(EArgumentException, Exception)
VELMORA_EXCEPTION_KIND(EArgumentOutOfRangeException, EArgumentException)
VELMORA_EXCEPTION_KIND(ENotSupportedException, Exception)
VELMORA_EXCEPTION_KIND(EDirectoryNotFoundException, Exception)
VELMORA_EXCEPTION_KIND(EFileNotFoundException, Exception)
VELMORA_EXCEPTION_KIND(EInOutError, Exception)

#undef VELMORA_EXCEPTION_KIND

// What an error tells the user: the message of its innermost nested error
// that has one, else its own (our Exception's message, or a standard
// exception's what() read as UTF-8); empty for anything else.
Message MessageOf(std::exception_ptr error);

} // namespace velmora::platform
