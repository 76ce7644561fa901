#include "RenameOrder.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace velmora {

namespace {

#ifdef _WIN32
// Windows takes "\\" and "/" alike, and its names do not tell ASCII case apart.
constexpr char16_t Canonical(char16_t c) noexcept
{
    if (c == u'\\')
        return u'/';
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}
#else
constexpr char16_t Canonical(char16_t c) noexcept
{
    return c;
}
#endif

// The path with repeated "/" collapsed and a trailing "/" dropped ("/" stays).
std::u16string Key(std::u16string_view path)
{
    std::u16string key;
    key.reserve(path.size());
    for (const char16_t original : path) {
        const char16_t c = Canonical(original);
        if (c == u'/' && !key.empty() && key.back() == u'/')
            continue;
        key += c;
    }
    if (key.size() > 1 && key.back() == u'/')
        key.pop_back();
    return key;
}

class Orderer {
public:
    explicit Orderer(const std::vector<std::u16string_view> &sources) : visited_(sources.size(), false)
    {
        keys_.reserve(sources.size());
        for (const std::u16string_view source : sources)
            keys_.push_back(Key(source));
        byKey_.resize(sources.size());
        std::iota(byKey_.begin(), byKey_.end(), 0);
        std::stable_sort(byKey_.begin(), byKey_.end(), [this](int a, int b) { return Of(a) < Of(b); });
        order_.reserve(sources.size());
    }

    std::vector<int> Take() &&
    {
        for (int i = 0; i < static_cast<int>(keys_.size()); ++i) {
            if (!visited_[Index(i)])
                Emit(i);
        }
        return std::move(order_);
    }

private:
    const std::u16string &Of(int i) const { return keys_[Index(i)]; }
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    // The entries inside the folder at `i`, not yet taken, in list order.
    std::vector<int> Inside(int i) const
    {
        std::u16string prefix = Of(i);
        if (prefix != u"/")
            prefix += u'/';
        auto it = std::lower_bound(byKey_.begin(), byKey_.end(), prefix,
                                   [this](int a, const std::u16string &p) { return Of(a) < p; });
        std::vector<int> inside;
        for (; it != byKey_.end() && Of(*it).starts_with(prefix); ++it) {
            if (!visited_[Index(*it)] && Of(*it) != prefix)
                inside.push_back(*it);
        }
        std::sort(inside.begin(), inside.end());
        return inside;
    }

    // Depth is bounded by the path length, so the recursion is too.
    void Emit(int i)
    {
        visited_[Index(i)] = true;
        for (const int inner : Inside(i)) {
            if (!visited_[Index(inner)])
                Emit(inner);
        }
        order_.push_back(i);
    }

    std::vector<std::u16string> keys_;
    std::vector<int> byKey_;
    std::vector<bool> visited_;
    std::vector<int> order_;
};

} // namespace

std::vector<int> RenameOrder(const std::vector<std::u16string_view> &sources)
{
    return Orderer(sources).Take();
}

} // namespace velmora
