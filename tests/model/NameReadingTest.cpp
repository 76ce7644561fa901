// Names in older encodings: read strictly in the encoding chosen, or in the
// one the detection is sure of, and renamed on real files; mojibake names
// repaired only where the round trip is exact.

#include "model/Model.h"
#include "model/NameReading.h"
#include "platform/FileSystemEncoding.h"
#include "support/Entries.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using platform::LegacyEncoding;
using test::Escaped;
using test::ReadFile;

struct MojibakeCase {
    const char *name;
    std::u16string shown;
    std::optional<std::u16string> repaired;
    std::optional<LegacyEncoding> shownAs;
};

void PrintTo(const MojibakeCase &c, std::ostream *os)
{
    *os << c.name;
}

class Mojibake : public ::testing::TestWithParam<MojibakeCase> {};

TEST_P(Mojibake, IsRepairedOnlyWhenTheRoundTripIsExact)
{
    const MojibakeCase &c = GetParam();
    const std::optional<NameReading> reading = RepairedMojibake(c.shown);
    ASSERT_EQ(reading.has_value(), c.repaired.has_value()) << (reading ? Escaped(reading->text) : "");
    if (!reading)
        return;
    EXPECT_EQ(reading->text, *c.repaired) << Escaped(reading->text);
    EXPECT_EQ(reading->shownAs, c.shownAs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mojibake,
    ::testing::Values(
        // UTF-8 bytes shown as CP932, as zip files give on Japanese Windows.
        MojibakeCase{"Utf8ShownAsCp932", u"\u7E67\uFF75\u7E5D\uFF73\u7E5D\u52B1\u039D.txt", u"サンプル.txt",
                     LegacyEncoding::Cp932},
        MojibakeCase{"Utf8ShownAsCp1252", u"caf\u00C3\u00A9.txt", u"caf\u00E9.txt", LegacyEncoding::Cp1252},
        // CP932 bytes shown as CP437, as zip tools read names they are not told about.
        MojibakeCase{"Cp932ShownAsCp437", u"\u00E2e\u00E2X\u00E2g.txt", u"テスト.txt", LegacyEncoding::Cp437},
        MojibakeCase{"Cp932ShownAsCp1252", u"\u0192e\u0192X\u0192g.txt", u"テスト.txt", LegacyEncoding::Cp1252},
        // Real names are left alone.
        MojibakeCase{"GermanName", u"M\u00FCller.txt", std::nullopt, std::nullopt},
        MojibakeCase{"JapaneseName", u"日本語の資料.txt", std::nullopt, std::nullopt},
        MojibakeCase{"FrenchName", u"na\u00EFve caf\u00E9.txt", std::nullopt, std::nullopt},
        MojibakeCase{"KoreanName", u"한국어.txt", std::nullopt, std::nullopt},
        MojibakeCase{"AsciiName", u"plain.txt", std::nullopt, std::nullopt}),
    test::CaseName);

TEST(EncodingNames, AreReadAsScriptsWriteThem)
{
    EXPECT_EQ(platform::EncodingNamed(u"Shift_JIS"), LegacyEncoding::Cp932);
    EXPECT_EQ(platform::EncodingNamed(u"CP932"), LegacyEncoding::Cp932);
    EXPECT_EQ(platform::EncodingNamed(u"euc-jp"), LegacyEncoding::EucJp);
    EXPECT_EQ(platform::EncodingNamed(u"latin-1"), LegacyEncoding::Cp1252);
    EXPECT_EQ(platform::EncodingNamed(u"utf-7"), std::nullopt);
    for (const LegacyEncoding encoding : platform::kNameEncodings)
        EXPECT_EQ(platform::EncodingNamed(platform::NameOf(encoding)), encoding);
}

#ifndef _WIN32
// A name's bytes in each encoding of the list: read in that encoding it
// becomes the name, renamed on disk with its content; read in Auto it is
// read only where no other encoding reads it plausibly.
struct EncodedCase {
    const char *name;
    std::string bytes;  // the name as stored
    LegacyEncoding encoding;
    std::optional<std::u16string> read;  // in that encoding; nothing: it does not decode
    bool autoReads;                      // and Auto reads it so
};

void PrintTo(const EncodedCase &c, std::ostream *os)
{
    *os << c.name;
}

class EncodedNames : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(EncodedNames, AreReadStrictlyAndRenamed)
{
    const EncodedCase &c = GetParam();
    test::TempDir dir;
    const std::u16string path = dir.MakeFile(platform::FromFileSystemPath(c.bytes), "content");
    auto entry = TRenameFile::Create(path);
    ASSERT_TRUE(entry->NameIsNotUtf8());

    entry->Reconsider(NameDecoding{NameDecoding::Mode::Auto, LegacyEncoding::Cp932, false});
    EXPECT_EQ(entry->IsRead(), c.autoReads);
    if (c.autoReads) {
        EXPECT_EQ(entry->ReadIn(), c.encoding);
    }

    entry->Reconsider(NameDecoding{NameDecoding::Mode::One, c.encoding, false});
    ASSERT_EQ(entry->IsRead(), c.read.has_value());
    EXPECT_TRUE(entry->IsDifferent());
    if (!c.read) {
        // Left as it is, and every rename says why.
        EXPECT_EQ(test::RenameError(*entry), platform::MessageId::NameNotUtf8);
        EXPECT_EQ(ReadFile(path), "content");
        return;
    }
    EXPECT_EQ(entry->DestName(), dir / *c.read) << Escaped(entry->DestName());
    EXPECT_EQ(test::RenameError(*entry), u"");
    EXPECT_EQ(ReadFile(dir / *c.read), "content");
    EXPECT_FALSE(test::Exists(path));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodedNames,
    ::testing::Values(
        EncodedCase{"ShiftJis", "\x83" "e\x83" "X\x83" "g.txt", LegacyEncoding::Cp932, u"テスト.txt", true},
        EncodedCase{"EucJp", "\xC6\xFC\xCB\xDC\xB8\xEC.txt", LegacyEncoding::EucJp, u"日本語.txt", false},
        EncodedCase{"EucKr", "\xC7\xD1\xB1\xB9\xBE\xEE.txt", LegacyEncoding::Cp949, u"한국어.txt", false},
        EncodedCase{"Gb18030", "\xD6\xD0\xCE\xC4.txt", LegacyEncoding::Gb18030, u"中文.txt", false},
        EncodedCase{"Big5", "\xA4\xA4\xA4\xE5.txt", LegacyEncoding::Big5, u"中文.txt", false},
        EncodedCase{"Latin1", "caf\xE9.txt", LegacyEncoding::Cp1252, u"caf\u00E9.txt", true},
        // Bytes Shift_JIS has no character for: never a replacement character.
        EncodedCase{"NotShiftJis", "\xFF\xFE-\x85\x40.txt", LegacyEncoding::Cp932, std::nullopt, false},
        // A lone lead byte at the end: EUC-JP cannot read it, nor can anything else.
        EncodedCase{"CutShort", "x\xA4", LegacyEncoding::EucJp, std::nullopt, false}),
    test::CaseName);

// A name the detection must not guess: read plausibly in more than one
// encoding, Auto leaves it, and the candidates are those encodings.
TEST(EncodedNames, AnAmbiguousNameIsNotGuessed)
{
    const std::u16string name = platform::FromFileSystemPath("\xC6\xFC\xCB\xDC.txt");
    EXPECT_EQ(ReadUndecodedName(name, NameDecoding{NameDecoding::Mode::Auto, LegacyEncoding::Cp932, false}),
              std::nullopt);
    const std::vector<LegacyEncoding> candidates = PlausibleEncodings(name);
    EXPECT_GE(candidates.size(), 2U);
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), LegacyEncoding::EucJp), candidates.end());
}
#endif

} // namespace
} // namespace velmora
