// Arbitrary paths through entry creation under the POSIX and the Windows
// rules. Input: the bytes as little-endian UTF-16 code units.

#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/PathRules.h"
#include "platform/Utf16.h"

#include <unicode/unorm2.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace velmora;
using platform::MessageId;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsNfc(const std::u16string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
    const UBool normalized = unorm2_isNormalized(nfc, text.data(), static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) && normalized;
}

void CheckEntry(const std::u16string &path, const platform::PathRules &rules)
{
    std::unique_ptr<TRenameFile> entry;
    try {
        entry = TRenameFile::Create(path, rules);
    } catch (const platform::Exception &e) {
        // A refusal carries one of the rules' own messages, nothing else.
        const platform::Message &told = e.Text();
        Check(told.args.empty()
              && (told.id == MessageId::PathTooLong || told.id == MessageId::InvalidFileNameChars
                  || told.id == MessageId::InvalidPathChars));
        return;
    }
    Check(entry->SourceName() == path);
    const std::u16string &dest = entry->DestName();
    // A name that is not UTF-8 stays pending with its own text: the run reports it.
    Check(entry->IsDifferent() == (dest != path || entry->NameIsNotUtf8()));
    Check(!entry->NameIsNotUtf8() || dest == path);

    const std::u16string_view directory = rules.DirectoryPart(path);
    const std::u16string_view name = rules.NamePart(dest);
    // The destination keeps the source's directory part ...
    Check(std::u16string_view(dest).substr(0, directory.size()) == directory);
    // ... and its name part is the source's in NFC, where it can be normalized.
    const std::u16string_view sourceName = rules.NamePart(path);
    if (!directory.empty() && !sourceName.empty() && !entry->NameIsNotUtf8() && platform::IsWellFormedUtf16(sourceName)
        && sourceName.find(u'\0') == std::u16string_view::npos)
        Check(IsNfc(name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string path(size / 2, u'\0');
    std::memcpy(path.data(), data, path.size() * 2);
    CheckEntry(path, platform::PosixPathRules());
    CheckEntry(path, platform::WindowsPathRules());
    return 0;
}
