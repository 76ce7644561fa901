/*
 * One constant table serves lookups both ways: NameOf takes the first row that holds an encoding,
 * and EncodingNamed lowers a spelling and takes the row that equals it. Several spellings share an
 * encoding, so going there and back may change the name: "EUC-KR" gives Cp949, whose name is
 * "cp949".
 */
#include "LegacyEncodings.h"

#include <algorithm>
#include <iterator>

namespace velmora::platform {

namespace {

struct Alias {
    std::u16string_view name;
    LegacyEncoding encoding;
};

// Spellings here must be lower case, since only the caller's text is lowered before the
// comparison. A row put ahead of an encoding's first one changes what NameOf returns.
constexpr Alias kAliases[] = {
    {u"cp932", LegacyEncoding::Cp932},       {u"shift_jis", LegacyEncoding::Cp932},
    {u"shift-jis", LegacyEncoding::Cp932},   {u"sjis", LegacyEncoding::Cp932},
    {u"windows-31j", LegacyEncoding::Cp932}, {u"euc-jp", LegacyEncoding::EucJp},
    {u"eucjp", LegacyEncoding::EucJp},       {u"cp949", LegacyEncoding::Cp949},
    {u"euc-kr", LegacyEncoding::Cp949},      {u"euckr", LegacyEncoding::Cp949},
    {u"uhc", LegacyEncoding::Cp949},         {u"gb18030", LegacyEncoding::Gb18030},
    {u"gbk", LegacyEncoding::Gb18030},       {u"gb2312", LegacyEncoding::Gb18030},
    {u"big5", LegacyEncoding::Big5},         {u"cp950", LegacyEncoding::Big5},
    {u"cp1252", LegacyEncoding::Cp1252},     {u"windows-1252", LegacyEncoding::Cp1252},
    {u"latin-1", LegacyEncoding::Cp1252},    {u"latin1", LegacyEncoding::Cp1252},
    {u"iso-8859-1", LegacyEncoding::Cp1252}, {u"cp437", LegacyEncoding::Cp437},
};

} // namespace

// The view points into a string literal, so it stays valid; it is empty for a value without a row.
std::u16string_view NameOf(LegacyEncoding encoding) noexcept
{
    // The first alias of each is its name.
    const auto found = std::find_if(std::begin(kAliases), std::end(kAliases),
                                    [encoding](const Alias &alias) { return alias.encoding == encoding; });
    return found == std::end(kAliases) ? std::u16string_view() : found->name;
}

std::optional<LegacyEncoding> EncodingNamed(std::u16string_view name)
{
    std::u16string lowered(name);
    for (char16_t &c : lowered) {
        // Only ASCII capitals change, whatever the locale; spaces stay, so " cp932" matches
        // nothing.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    for (const Alias &alias : kAliases) {
        if (alias.name == lowered)
            return alias.encoding;
    }
    return std::nullopt;
}

} // namespace velmora::platform
