/*
 * Turns a caught error into a message for the user. MessageOf goes down the nested errors first
 * and comes back outward until a level has a message that is not empty. Both helpers rethrow the
 * pointer, the only way to learn the type behind it.
 */
#include "Exceptions.h"

#include "Utf16.h"

#include <string>

namespace velmora::platform {

// what_ reads the member, not the moved-from parameter, which relies on message_ being declared
// first.
Exception::Exception(Message message)
    : message_(std::move(message)),
      what_(message_.id == MessageId::Verbatim ? Utf16ToUtf8Lossy(message_.text)
                                               : "message " + std::to_string(static_cast<int>(message_.id)))
{
}

namespace {

Message OwnMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.Text();
    } catch (const std::exception &e) {
        return Verbatim(Utf8ToUtf16Lossy(e.what()));
    } catch (...) {
        return {};
    }
}

std::exception_ptr NestedOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::nested_exception &nested) {
        return nested.nested_ptr();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

Message MessageOf(std::exception_ptr error)
{
    if (!error)
        return {};
    // A null pointer, from no nesting or an empty nest, ends the descent.
    if (const std::exception_ptr inner = NestedOf(error)) {
        Message innermost = MessageOf(inner);
        if (!innermost.Empty())
            return innermost;
    }
    return OwnMessage(error);
}

} // namespace velmora::platform
