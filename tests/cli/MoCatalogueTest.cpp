// velmora-cli's catalogues without Qt: a .mo image read in place, in either
// byte order, and never read outside its bytes however it is damaged; and
// on Linux the built-in catalogues, which hold every message in each
// language with the places of its arguments.

#include "app/cli/MoCatalogue.h"
#include "app/common/MessageSourceText.h"
#include "platform/Utf16.h"
#include "support/Messages.h"
#ifndef _WIN32
#include "app/cli/BuiltInCatalogues.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora::cli {
namespace {

using platform::MessageId;

// A .mo image as msgfmt writes one (the originals sorted by their bytes),
// in the byte order asked for.
std::string MoImage(std::vector<std::pair<std::string, std::string>> entries, bool bigEndian = false)
{
    std::sort(entries.begin(), entries.end());
    std::string image;
    const auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            image += static_cast<char>((value >> shift) & 0xffU);
        }
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + count * 8;
    std::uint32_t strings = translations + count * 8;
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);  // no hash table
    word(0);
    std::string texts;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places[2];
    for (int side = 0; side < 2; ++side)
        for (const auto &entry : entries) {
            const std::string &text = side == 0 ? entry.first : entry.second;
            places[side].emplace_back(static_cast<std::uint32_t>(text.size()), strings);
            texts += text;
            texts += '\0';
            strings += static_cast<std::uint32_t>(text.size() + 1);
        }
    for (const auto &side : places)
        for (const auto &[length, offset] : side) {
            word(length);
            word(offset);
        }
    return image + texts;
}

std::string MessageKey(MessageId id)
{
    return std::string("Message|\4") + MessageSourceText(id);
}

TEST(MoCatalogue, FindsEachTextInEitherByteOrderAndFallsBackToTheSource)
{
    const std::vector<std::pair<std::string, std::string>> entries{
        {MessageKey(MessageId::FileNotFound), "The file was not found"},
        {MessageKey(MessageId::PathTooLong), "The path is too long"},
        {"Other|\4x", "y"},
        {"a", "b"},
    };
    for (const bool bigEndian : {false, true}) {
        const std::string image = MoImage(entries, bigEndian);
        const MoCatalogue catalogue(image);
        EXPECT_EQ(catalogue.Template(MessageId::FileNotFound), u"The file was not found") << bigEndian;
        EXPECT_EQ(catalogue.Template(MessageId::PathTooLong), u"The path is too long") << bigEndian;
        EXPECT_EQ(catalogue.Find("a"), "b");
        EXPECT_EQ(catalogue.Find("Other|\4x"), "y");
        EXPECT_EQ(catalogue.Find("Other|\4"), "");
        // Not in the catalogue: the source's own text.
        EXPECT_EQ(catalogue.Template(MessageId::PathNotFound),
                  platform::Utf8ToUtf16Lossy(MessageSourceText(MessageId::PathNotFound)));
    }
}

TEST(MoCatalogue, ADamagedImageGivesTheSourceTextsAndIsNeverReadPastItsEnd)
{
    const std::string good = MoImage({{MessageKey(MessageId::FileNotFound), "The file was not found"}});
    const std::u16string source = platform::Utf8ToUtf16Lossy(MessageSourceText(MessageId::FileNotFound));
    std::vector<std::pair<const char *, std::string>> damaged{
        {"empty", ""},
        {"not a catalogue", std::string(64, 'x')},
        {"cut in its header", good.substr(0, 20)},
        {"cut in its texts", good.substr(0, good.size() - 10)},
    };
    std::string countTooLarge = good;
    countTooLarge[8] = '\xff';
    countTooLarge[9] = '\xff';
    damaged.emplace_back("count past the end", countTooLarge);
    std::string offsetTooLarge = good;
    offsetTooLarge[28 + 8 + 4 + 3] = '\x7f';  // the translation's offset
    damaged.emplace_back("text past the end", offsetTooLarge);
    for (const auto &[what, image] : damaged) {
        // Its own copy, so that AddressSanitizer sees a read past its end.
        const std::vector<char> bytes(image.begin(), image.end());
        const MoCatalogue catalogue(std::string_view(bytes.data(), bytes.size()));
        const std::u16string text = catalogue.Template(MessageId::FileNotFound);
        EXPECT_TRUE(text == source || text == u"The file was not found") << what;
        EXPECT_NE(text, u"") << what;
    }
}

#ifndef _WIN32
// The catalogues built into velmora-cli hold every message in each of its
// languages, with each place for an argument kept; Japanese is the
// sources' own.
TEST(MoCatalogue, TheBuiltInCataloguesHoldEveryMessage)
{
    EXPECT_TRUE(BuiltInCatalogue("ja").empty());
    EXPECT_TRUE(BuiltInCatalogue("de").empty());
    for (const char *language : {"en", "ko"}) {
        const MoCatalogue catalogue(BuiltInCatalogue(language));
        ASSERT_FALSE(BuiltInCatalogue(language).empty()) << language;
        for (const MessageId id : test::EveryMessageId()) {
            const std::string source = MessageSourceText(id);
            const std::string_view translated = catalogue.Find(MessageKey(id));
            EXPECT_FALSE(translated.empty()) << language << ' ' << source;
            for (int n = 1; n <= 9; ++n) {
                const std::string place = "%" + std::to_string(n);
                EXPECT_EQ(translated.find(place) != std::string_view::npos, source.find(place) != std::string::npos)
                    << language << ' ' << translated;
            }
        }
        EXPECT_EQ(catalogue.Template(MessageId::FileNotFound),
                  std::string_view(language) == "en" ? u"The file was not found" : u"파일을 찾을 수 없습니다");
    }
}
#endif

} // namespace
} // namespace velmora::cli
