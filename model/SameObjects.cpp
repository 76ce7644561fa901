#include "SameObjects.h"

#include "Model.h"
#include "platform/FileOperations.h"

namespace velmora {

bool SameObjects::Repeats(const TRenameFile &entry)
{
    std::optional<platform::ListedIdentity> named = entry.Listed();
    if (!named) {
        try {
            named = platform::IdentityOf(entry.SourceName());
        } catch (const std::exception &) {
            return false;
        }
    }
    return named && !seen_.insert(named->object).second;
}

} // namespace velmora
