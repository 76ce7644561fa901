// Names that the system's ordinary path handling would change: a trailing
// dot or blank (trimmed, so the path names a look-alike beside it) and
// device names ("NUL", "AUX"). On real files under wine: only the chosen
// object is renamed, or the message says what is wrong.

#include "model/Model.h"
#include "model/TreeScan.h"
#include "platform/Exceptions.h"
#include "support/Entries.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace velmora {
namespace {

using test::Escaped;
using test::RenameError;
using test::TempDir;

std::wstring Exact(const std::u16string &fullPath)
{
    return L"\\\\?\\" + std::wstring(fullPath.begin(), fullPath.end());
}

// Made and read by the extended form, so that the name is exactly this one.
void MakeExactFile(const std::u16string &fullPath, const std::string &content)
{
    const HANDLE file = ::CreateFileW(Exact(fullPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << Escaped(fullPath);
    DWORD written = 0;
    ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::string ReadExact(const std::u16string &fullPath)
{
    const HANDLE file = ::CreateFileW(Exact(fullPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string content(4096, '\0');
    DWORD read = 0;
    ::ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    ::CloseHandle(file);
    content.resize(read);
    return content;
}

// The names in a folder exactly as the file system holds them, sorted.
std::vector<std::u16string> ExactNames(const std::u16string &folder)
{
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW item{};
    const HANDLE found = ::FindFirstFileW((Exact(folder) + L"\\*").c_str(), &item);
    if (found == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name = item.cFileName;
        if (name != L"." && name != L"..")
            names.emplace_back(name.begin(), name.end());
    } while (::FindNextFileW(found, &item));
    ::FindClose(found);
    std::sort(names.begin(), names.end());
    return names;
}

// Names the ordinary removal cannot reach go by the extended form.
void RemoveExact(const std::u16string &folder)
{
    for (const std::u16string &name : ExactNames(folder)) {
        const std::u16string path = folder + u"\\" + name;
        if (!::DeleteFileW(Exact(path).c_str())) {
            RemoveExact(path);
            ::RemoveDirectoryW(Exact(path).c_str());
        }
    }
}

class ExactNamesTest : public ::testing::Test {
protected:
    ~ExactNamesTest() override { RemoveExact(dir.Path()); }
    std::u16string At(const std::u16string &name) const { return dir / name; }
    TempDir dir;
};

struct LookAlikeCase {
    const char *name;
    std::u16string chosen;     // decomposed, ends in what the system would trim
    std::u16string lookAlike;  // the name the system's trimming would reach
    std::u16string renamed;    // the chosen name in NFC, its ending kept
};

void PrintTo(const LookAlikeCase &c, std::ostream *os)
{
    *os << c.name;
}

class TrailingCharacters : public ExactNamesTest, public ::testing::WithParamInterface<LookAlikeCase> {};

TEST_P(TrailingCharacters, OnlyTheChosenNameIsRenamedAndKeepsItsEnding)
{
    const LookAlikeCase &c = GetParam();
    MakeExactFile(At(c.chosen), "chosen");
    MakeExactFile(At(c.lookAlike), "look-alike");
    const auto entry = TRenameFile::Create(At(c.chosen));
    const std::u16string error = test::Spelled(RenameError(*entry));
    EXPECT_EQ(error, u"") << Escaped(error);
    EXPECT_EQ(ReadExact(At(c.renamed)), "chosen");
    EXPECT_EQ(ReadExact(At(c.lookAlike)), "look-alike");
    std::vector<std::u16string> expected{c.lookAlike, c.renamed};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ExactNames(dir.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrailingCharacters,
    ::testing::Values(LookAlikeCase{"Dot", u"cafe\u0301.", u"cafe\u0301", u"caf\u00E9."},
                      LookAlikeCase{"Blank", u"cafe\u0301 ", u"cafe\u0301", u"caf\u00E9 "},
                      LookAlikeCase{"DotsAndBlanks", u"e\u0301. .", u"e\u0301", u"\u00E9. ."}),
    test::CaseName);

// A folder "dir." walked with its subfolders: only what is inside it is
// listed and renamed, never what is inside its sibling "dir".
TEST_F(ExactNamesTest, AFolderEndingInADotIsWalkedItselfNotItsSibling)
{
    ASSERT_TRUE(::CreateDirectoryW(Exact(At(u"dir.")).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(Exact(At(u"dir")).c_str(), nullptr));
    MakeExactFile(At(u"dir.\\e\u0301"), "chosen");
    MakeExactFile(At(u"dir\\e\u0301"), "sibling");

    const std::atomic<bool> stop{false};
    ScanResult result = TreeScan::Walk({At(u"dir.")}, stop, [](std::int64_t, std::int64_t) {});
    EXPECT_TRUE(result.errorLines.empty()) << (result.errorLines.empty() ? "" : Escaped(Rendered(result.errorLines[0], test::SpellingCatalogue())));
    std::vector<std::u16string> sources;
    for (const auto &entry : result.entries)
        sources.push_back(entry->SourceName());
    EXPECT_EQ(sources, (std::vector<std::u16string>{At(u"dir.\\e\u0301"), At(u"dir.")}));
    for (const auto &entry : result.entries)
        EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(ReadExact(At(u"dir.\\\u00E9")), "chosen");
    EXPECT_EQ(ReadExact(At(u"dir\\e\u0301")), "sibling");
}

// Device names in the ordinary path handling: by the extended form they
// are plain names, and the rename either succeeds or says why.
TEST_F(ExactNamesTest, DeviceNamesAreRenamedAsPlainNames)
{
    for (const std::u16string name : {u"NUL.e\u0301", u"aux.txte\u0301", u"CON e\u0301"}) {
        SCOPED_TRACE(Escaped(name));
        MakeExactFile(At(name), "device-like");
        const auto entry = TRenameFile::Create(At(name));
        EXPECT_EQ(RenameError(*entry), u"");
        std::u16string renamed = name;
        renamed.replace(renamed.size() - 2, 2, u"\u00E9");
        EXPECT_EQ(ReadExact(At(renamed)), "device-like");
    }
}

} // namespace
} // namespace velmora
