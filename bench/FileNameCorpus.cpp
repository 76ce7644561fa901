/*
 * Builds names and paths from a running index, with no randomness. Names pair a stem with an
 * extension, and some are then decomposed through the host's normalization; paths take those names
 * and put a folder, padded where needed, in front. IcuNfc stands apart as the direct call to
 * compare against, and is built only off Windows.
 */
#include "FileNameCorpus.h"

#include "normalize/TarvoUtils.h"

#ifndef _WIN32
#include <unicode/unorm2.h>
#endif

#include <array>
#include <string_view>

namespace velmora::bench {

namespace {

// Through the host's own service: ICU on Linux, normaliz.dll on Windows.
std::u16string Nfd(const std::u16string &text)
{
    std::u16string out;
    // A failed conversion gives the text back unchanged.
    return NormalizeUnicodeText(text, out, 2) ? out : text;
}

std::u16string Number(std::size_t i)
{
    std::u16string digits;
    const std::string ascii = std::to_string(i);
    digits.assign(ascii.begin(), ascii.end());
    return digits;
}

} // namespace

std::vector<std::u16string> MakeFileNameCorpus(std::size_t count)
{
    static constexpr std::array<std::u16string_view, 5> kStems = {
        u"IMG_", u"議事録_", u"がくせいのデータ", u"한국어 문서 ", u"Résumé café ",
    };
    static constexpr std::array<std::u16string_view, 5> kExtensions = {
        u".JPG", u".docx", u".xlsx", u".hwp", u".txt",
    };
    std::vector<std::u16string> names;
    names.reserve(count);
    for (std::size_t i = 0; names.size() < count; ++i) {
        // With i = 7, kind is 2 and 7 / 5 = 1 is odd, so the name is decomposed; i = 2 stays
        // composed.
        const std::size_t kind = i % kStems.size();
        std::u16string name = std::u16string(kStems[kind]) + Number(i) + std::u16string(kExtensions[kind]);
        // Every kind but plain ASCII also comes decomposed, half of the time.
        if (kind != 0 && (i / kStems.size()) % 2 == 1)
            name = Nfd(name);
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::u16string> MakePathCorpus(std::size_t count, std::size_t length)
{
    std::vector<std::u16string> paths = MakeFileNameCorpus(count);
    static constexpr std::array<std::u16string_view, 4> kFolders = {
        u"/srv/share/営業企画部/2024年度/", u"/home/user/Documents/projects/", u"/mnt/nas/写真/旅行/",
        u"/data/archive/reports/",
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::u16string path(kFolders[i % kFolders.size()]);
        // Guards the unsigned subtraction below from wrapping; longer paths stay as they are. For
        // i = 3 and length 80, folder 22 and name 12 leave 45 fillers and a slash.
        if (path.size() + paths[i].size() < length)
            path += std::u16string(length - path.size() - paths[i].size() - 1, u'x') + u"/";
        paths[i] = path + paths[i];
    }
    return paths;
}

#ifndef _WIN32
std::u16string IcuNfc(const std::u16string &text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
    // NFC gives at most three UTF-16 units for each one read, so the result fits.
    std::u16string out(text.size() * 3, u'\0');
    const int32_t n = unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), out.data(),
                                       static_cast<int32_t>(out.size()), &status);
    // A failed call gives an empty string.
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0U);
    return out;
}
#endif

} // namespace velmora::bench
