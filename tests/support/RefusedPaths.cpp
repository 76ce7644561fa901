/*
 * Tries to create an entry from a path and returns the text of the refusal; acceptance records a
 * test failure and returns a default message.
 */
#include "support/RefusedPaths.h"

#include "model/Model.h"
#include "platform/Exceptions.h"
#include "support/Utf.h"

namespace velmora::test {

platform::Message RefusalMessage(const std::u16string &path, const platform::PathRules &rules)
{
    try {
        (void)TRenameFile::Create(path, rules);
    } catch (const platform::Exception &e) {
        return e.Text();
    }
    ADD_FAILURE() << "accepted " << Escaped(path);
    return {};
}

} // namespace velmora::test
