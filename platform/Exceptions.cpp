#include "Exceptions.h"

#include "Utf16.h"

namespace velmora::platform {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(Utf16ToUtf8Lossy(message_))
{
}

namespace {

std::u16string OwnMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return Utf8ToUtf16Lossy(e.what());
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

std::u16string MessageOf(std::exception_ptr error)
{
    if (!error)
        return {};
    if (const std::exception_ptr inner = NestedOf(error)) {
        std::u16string innermost = MessageOf(inner);
        if (!innermost.empty())
            return innermost;
    }
    return OwnMessage(error);
}

std::u16string Filled(std::u16string_view pattern, std::u16string_view argument)
{
    std::u16string text(pattern);
    if (const std::size_t at = text.find(u"%1"); at != std::u16string::npos)
        text.replace(at, 2, argument);
    return text;
}

} // namespace velmora::platform
