// Arbitrary bytes as the system and drops hand them over: names that are
// not UTF-8, URI lists, and lists of paths in any order.

#include "model/RenameOrder.h"
#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/FileUriList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace velmora;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool HasLoneSurrogate(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if ((c & 0xFC00U) == 0xD800U && i + 1 < text.size() && (text[i + 1] & 0xFC00U) == 0xDC00U)
            ++i;
        else if ((c & 0xF800U) == 0xD800U)
            return true;
    }
    return false;
}

// Bytes of a name come back exactly; what is shown holds no lone surrogate.
void CheckBytes(std::string_view bytes)
{
    const std::u16string text = platform::FromFileSystemPath(bytes);
    Check(platform::FileSystemPathLength(text) == bytes.size());
    if (bytes.find('\0') == std::string_view::npos)
        Check(platform::ToFileSystemPath(text) == bytes);
    Check(!HasLoneSurrogate(platform::ForDisplay(text)));
}

// Every accepted item of a drop has an exact byte form.
void CheckUriList(std::string_view bytes)
{
    platform::ForEachDroppedUri(bytes, "host", [](platform::DroppedUri &item) {
        if (item.refusal == platform::MessageId::Verbatim)
            Check(!platform::ToFileSystemPath(item.path).empty());
        else
            Check(item.path.empty());
    });
}

// The run's order is a permutation in which nothing comes after a listed
// folder it lies in.
void CheckOrder(std::string_view bytes)
{
    std::vector<std::u16string> paths;
    std::size_t start = 0;
    while (start <= bytes.size() && paths.size() < 64) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::u16string path;
        for (const char c : bytes.substr(start, end - start))
            path += c == 'x' ? u'/' : static_cast<char16_t>(static_cast<unsigned char>(c) % 4 + u'a');
        paths.push_back(path);
        start = end + 1;
    }
    const std::vector<std::u16string_view> sources(paths.begin(), paths.end());
    const std::vector<int> order = RenameOrder(sources);
    Check(order.size() == paths.size());
    std::vector<int> position(paths.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        Check(order[i] >= 0 && static_cast<std::size_t>(order[i]) < paths.size());
        Check(position[static_cast<std::size_t>(order[i])] == -1);
        position[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    for (std::size_t a = 0; a < paths.size(); ++a) {
        for (std::size_t b = 0; b < paths.size(); ++b) {
            const std::u16string &folder = paths[a];
            const std::u16string &inner = paths[b];
            // Only plain folders: the order's own text rules are tested elsewhere.
            if (folder.empty() || folder.back() == u'/' || folder.find(u"//") != std::u16string::npos
                || inner.find(u"//") != std::u16string::npos)
                continue;
            if (inner.size() > folder.size() + 1 && inner.starts_with(folder) && inner[folder.size()] == u'/'
                && inner.back() != u'/')
                Check(position[b] < position[a]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    CheckBytes(bytes);
    CheckUriList(bytes);
    CheckOrder(bytes);
    return 0;
}
