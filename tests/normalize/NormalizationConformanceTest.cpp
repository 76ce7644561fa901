// Every line of the Unicode conformance file, through the real service path.

#include "normalize/TarvoUtils.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iostream>
#include <optional>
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

// A form of a text the service failed on, or gave another result than the
// file's: the line (or code point) and the form.
using Departure = std::pair<long, int>;

// Where the host's service departs from the standard, known and pinned, so
// that a change in either direction shows. Linux (ICU): nowhere.
#ifdef _WIN32
// Wine's normaliz.dll, measured on its Unicode 15 data:
// - NFD of the Greek letters with three marks (U+1F82 and its kin, decomposing
//   to four code points): the sizing call asks for one code unit too few, so
//   the filling call fails and the routine, which makes no second attempt,
//   returns false. NFC, the form the program uses, is not affected.
constexpr long kShortNfdEstimateLines[] = {1026, 1027, 1028, 1029, 1030, 1031, 1034, 1035, 1036,
                                           1037, 1038, 1039, 1042, 1043, 1044, 1045, 1046, 1047,
                                           1050, 1051, 1052, 1053, 1054, 1055, 1058, 1059, 1060,
                                           1061, 1062, 1063, 1066, 1067, 1068, 1069, 1070, 1071};
// - The noncharacters (U+FDD0 to U+FDEF, and the last two code points of every
//   plane) are refused under every form; a name holding one stays as it is.
bool IsNoncharacter(char32_t cp)
{
    return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}
#endif

std::set<Departure> PinnedLineDepartures()
{
    std::set<Departure> pinned;
#ifdef _WIN32
    for (const long line : kShortNfdEstimateLines)
        pinned.insert({line, 2});
#endif
    return pinned;
}

std::set<Departure> PinnedCodePointDepartures(const std::set<char32_t> &listed)
{
    std::set<Departure> pinned;
#ifdef _WIN32
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (IsNoncharacter(cp) && !listed.count(cp)) {
            for (const int form : {1, 2, 5, 6})
                pinned.insert({static_cast<long>(cp), form});
        }
    }
#else
    (void)listed;
#endif
    return pinned;
}

// The text in the form, or nothing when the routine fails.
std::optional<std::u16string> Normalized(const std::u16string &text, std::uint8_t form)
{
    std::u16string out;
    if (!NormalizeUnicodeText(text, out, form))
        return std::nullopt;
    return out;
}

std::string Describe(const std::set<Departure> &departures)
{
    std::ostringstream out;
    int shown = 0;
    for (const auto &[where, form] : departures) {
        if (++shown > 40) {
            out << " ...";
            break;
        }
        out << " " << where << "/" << form;
    }
    return out.str();
}

TEST(NormalizationConformance, FileIsPresentAndComplete)
{
    // Unicode 15's file has four parts and over 19,000 test lines.
    EXPECT_GT(Conformance().lines.size(), 19000U);
    EXPECT_GT(Conformance().partOneCodePoints.size(), 10000U);
}

// The invariants the file's header states, for every line of every part.
TEST(NormalizationConformance, EveryLineHoldsTheInvariants)
{
    ASSERT_FALSE(Conformance().lines.empty());
    std::set<Departure> departures;
    long checks = 0;
    for (const ConformanceLine &l : Conformance().lines) {
        const auto &c = l.c;
        const auto check = [&](const std::u16string &expected, int column, std::uint8_t form) {
            ++checks;
            const std::optional<std::u16string> actual = Normalized(c[column], form);
            if (actual == expected)
                return;
            if (departures.insert({l.lineNumber, form}).second && departures.size() <= 5)
                std::cout << "line " << l.lineNumber << ": form " << int(form) << " of c" << column + 1 << " gave "
                          << (actual ? Escaped(*actual) : "a failure") << ", expected " << Escaped(expected) << "\n";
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
    std::cout << "conformance: " << Conformance().lines.size() << " lines, " << checks << " checks; "
              << departures.size() << " line and form pairs depart from the standard\n";
    EXPECT_EQ(departures, PinnedLineDepartures()) << "departures now:" << Describe(departures);
}

// Every code point that part 1 does not list is left alone by all four forms.
// U+0000 is left out: the routine ends its result at the first U+0000.
TEST(NormalizationConformance, CodePointsOutsidePartOneStayUnchanged)
{
    const auto &listed = Conformance().partOneCodePoints;
    ASSERT_FALSE(listed.empty());
    std::set<Departure> departures;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || listed.count(cp))
            continue;
        const std::u16string text = test::FromCodePoint(static_cast<char32_t>(cp));
        for (const std::uint8_t form : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{5}, std::uint8_t{6}}) {
            if (Normalized(text, form) != text)
                departures.insert({static_cast<long>(cp), form});
        }
    }
    std::cout << "code points outside part 1: " << departures.size() << " code point and form pairs depart\n";
    EXPECT_EQ(departures, PinnedCodePointDepartures(listed)) << "departures now (code point/form):"
                                                             << Describe(departures);
}

} // namespace
} // namespace velmora
