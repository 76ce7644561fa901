/*
 * Sorts a failure by its message id and the choices in force, testing for a twin before a name
 * that is not UTF-8.
 */
#include "LeftAlone.h"

namespace velmora {

namespace {

using platform::MessageId;

const platform::Message &FirstPart(const platform::Message &message) noexcept
{
    // The id alone is not enough: a FollowedBy without arguments is returned itself, as front()
    // needs an element.
    return message.id == MessageId::FollowedBy && !message.args.empty() ? message.args.front() : message;
}

} // namespace

LeftAlone WhyLeftAlone(const platform::Message &failure, TwinChoice twins, const NameDecoding &decoding) noexcept
{
    if (twins == TwinChoice::Skip && SaysTwin(failure))
        return LeftAlone::Twin;
    if (decoding.mode == NameDecoding::Mode::Refuse && FirstPart(failure).id == MessageId::NameNotUtf8)
        return LeftAlone::NotUtf8;
    return LeftAlone::No;
}

} // namespace velmora
