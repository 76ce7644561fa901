// Every line of the Unicode conformance file, through the real service path.

#include "normalize/TarvoUtils.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <algorithm>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace velmora {
namespace {

using test::Escaped;

struct ConformanceLine {
    int lineNumber = 0;
    std::u16string c[5];
};

std::u16string FromCodePoints(const std::string &field)
{
    std::u16string text;
    std::istringstream in(field);
    std::string hex;
    while (in >> hex) {
        text += test::FromCodePoint(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
    }
    return text;
}

struct ConformanceFile {
    std::vector<ConformanceLine> lines;
    std::set<char32_t> partOneCodePoints;
};

ConformanceFile ReadConformanceFile()
{
    std::ifstream in(VELMORA_NORMALIZATION_TEST);
    ConformanceFile file;
    std::string line;
    std::string part;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '@') {
            part = line.substr(0, line.find_first_of(" \t"));
            continue;
        }
        ConformanceLine entry;
        entry.lineNumber = lineNumber;
        std::istringstream fields(line);
        for (auto &column : entry.c) {
            std::string field;
            std::getline(fields, field, ';');
            column = FromCodePoints(field);
        }
        if (part == "@Part1") {
            file.partOneCodePoints.insert(test::FirstCodePoint(entry.c[0]));
        }
        file.lines.push_back(std::move(entry));
    }
    return file;
}

const ConformanceFile &Conformance()
{
    static const ConformanceFile file = ReadConformanceFile();
    return file;
}

std::u16string Normalized(const std::u16string &text, std::uint8_t form)
{
    std::u16string out;
    EXPECT_TRUE(NormalizeUnicodeText(text, out, form)) << "form " << int(form) << " of "
                                                       << Escaped(text);
    return out;
}

TEST(NormalizationConformance, FileIsPresentAndComplete)
{
    // Unicode 15's file has four parts and over 19,000 test lines.
    EXPECT_GT(Conformance().lines.size(), 19000U);
    EXPECT_GT(Conformance().partOneCodePoints.size(), 10000U);
}

// The invariants the file's header states, for every line of every part.
// The file and the library must speak of the same Unicode version: after a
// distribution upgrade of one of them, a failing line would otherwise look
// like a fault of ours.
TEST(NormalizationConformance, FileAndIcuShareTheUnicodeVersion)
{
    std::ifstream in(VELMORA_NORMALIZATION_TEST);
    std::string header;
    ASSERT_TRUE(std::getline(in, header)) << "cannot read " << VELMORA_NORMALIZATION_TEST;
    // "# NormalizationTest-15.0.0.txt"
    const std::size_t dash = header.find('-');
    const std::size_t dot = header.rfind(".txt");
    ASSERT_NE(dash, std::string::npos) << header;
    const std::string fileVersion = header.substr(dash + 1, dot - dash - 1);

    UVersionInfo version;
    u_getUnicodeVersion(version);
    char icuVersion[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, icuVersion);
    std::string icu = icuVersion;
    while (std::count(icu.begin(), icu.end(), '.') < 2)
        icu += ".0";
    EXPECT_EQ(fileVersion, icu) << "NormalizationTest.txt is for Unicode " << fileVersion << " but ICU implements Unicode "
                                << icu << ": install the unicode-data that matches libicu, or the other way round";
}

TEST(NormalizationConformance, EveryLineHoldsTheInvariants)
{
    ASSERT_FALSE(Conformance().lines.empty());
    int failures = 0;
    for (const ConformanceLine &l : Conformance().lines) {
        const auto &c = l.c;
        const auto check = [&](const std::u16string &expected, int column, std::uint8_t form) {
            const std::u16string actual = Normalized(c[column], form);
            if (actual != expected && ++failures <= 20)
                ADD_FAILURE() << "line " << l.lineNumber << ": form " << int(form) << " of c"
                              << column + 1 << " gave " << Escaped(actual) << ", expected "
                              << Escaped(expected);
        };
        for (int i : {0, 1, 2})
            check(c[1], i, 1);
        for (int i : {3, 4})
            check(c[3], i, 1);
        for (int i : {0, 1, 2})
            check(c[2], i, 2);
        for (int i : {3, 4})
            check(c[4], i, 2);
        for (int i : {0, 1, 2, 3, 4}) {
            check(c[3], i, 5);
            check(c[4], i, 6);
        }
    }
    EXPECT_EQ(failures, 0);
}

// Every code point that part 1 does not list is left alone by all four forms.
// U+0000 is left out: the routine ends its result at the first U+0000.
TEST(NormalizationConformance, CodePointsOutsidePartOneStayUnchanged)
{
    const auto &listed = Conformance().partOneCodePoints;
    ASSERT_FALSE(listed.empty());
    int failures = 0;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || listed.count(cp))
            continue;
        const std::u16string text = test::FromCodePoint(static_cast<char32_t>(cp));
        for (const std::uint8_t form : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{5}, std::uint8_t{6}}) {
            const std::u16string actual = Normalized(text, form);
            if (actual != text && ++failures <= 20)
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << " changed under form " << int(form);
        }
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace velmora
