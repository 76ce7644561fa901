// Archives made by the tools that make them in the wild, read back: every
// entry found, its bytes uncompressed and equal to the file it was made of.

#include "archive/ZipNames.h"
#include "platform/JournalFiles.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace velmora::test {
namespace {

// A tool by its full path; empty when the machine has none of the names.
std::u16string Tool(std::initializer_list<const char *> names)
{
    // The names are tried in order, each in all three folders before the next: with {"7z", "7zz"},
    // a 7z in /usr/local/bin/ wins over a 7zz in /usr/bin/. PATH is not consulted.
    for (const char *name : names) {
        for (const char *folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
            const std::string path = std::string(folder) + name;
            if (std::filesystem::exists(path))
                return U16(path);
        }
    }
    return {};
}

// Appends each piece in the order it comes, so an entry delivered in several writes can still be
// compared with its file as one string.
class Collect final : public archive::ByteSink {
public:
    bool Write(std::string_view bytes) override
    {
        text += bytes;
        return true;
    }
    std::string text;
};

// The files every archive is made of, with names a Mac and a Japanese PC give.
const std::map<std::string, std::string> kFiles = {
    {"docs/readme.txt", std::string(5000, 'r') + "end"},
    {"docs/\xE8\xA6\x8B\xE7\xA9\x8D.txt", "estimate"},  // 見積
    {"data.bin", std::string("\0\1\2\xFF binary", 11)},
};

class ZipTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto &[name, contents] : kFiles)
            dir_.MakeFile(u"in/" + U16(name), contents);
    }

    // The tool runs inside in/, so entry names come out relative to it, while the callers'
    // ../out.zip lands beside in/ and is not swept into its own archive. Returns the archive's
    // bytes, or an empty string when it can't be read: a function that returns a value can't use
    // ASSERT, so the test goes on after a failure here.
    std::string Make(const std::u16string &tool, std::vector<std::u16string> arguments)
    {
        const ProgramRun run = RunProgram(tool, arguments, dir_ / u"in");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::optional<std::string> bytes = platform::ReadWholeFile(dir_ / u"out.zip", 1U << 30);
        EXPECT_TRUE(bytes);
        return bytes.value_or("");
    }

    // Every file of kFiles is an entry whose bytes come back equal.
    void ExpectAllFiles(const std::string &bytes, bool encrypted = false)
    {
        archive::MemorySource source(bytes);
        const archive::ZipRead read = archive::ReadZip(source);
        ASSERT_TRUE(read.directory) << "refused: id " << static_cast<int>(read.failure.id);
        NameDecoding decoding;
        decoding.mode = NameDecoding::Mode::Auto;
        // The names run parallel to the directory: names.entries[i] is the decoded name of
        // entries[i].
        const archive::ArchiveNames names = archive::NameEntries(*read.directory, decoding, TwinChoice::Skip);
        std::size_t found = 0;
        for (std::size_t i = 0; i < read.directory->entries.size(); ++i) {
            const archive::ZipEntry &entry = read.directory->entries[i];
            const auto file = kFiles.find(ToUtf8(names.entries[i].name));
            // Tools such as zip add entries for folders too; these are passed over and don't count
            // as found.
            if (entry.IsFolder() || file == kFiles.end())
                continue;
            ++found;
            SCOPED_TRACE(file->first);
            EXPECT_EQ(entry.Encrypted(), encrypted);
            Collect collected;
            const archive::EntryCheck check = archive::UncompressEntry(source, entry, &collected);
            // No password is given, so an encrypted entry must fail to uncompress. It was still
            // matched by name and counted above, which keeps the total below valid for encrypted
            // archives.
            if (encrypted) {
                EXPECT_FALSE(check.ok);
                continue;
            }
            EXPECT_TRUE(check.ok) << static_cast<int>(check.failure.id);
            EXPECT_EQ(collected.text, file->second);
        }
        // Without this count, an archive with no matching entry would pass, since the loop would
        // have checked nothing.
        EXPECT_EQ(found, kFiles.size());
    }

    // Fresh for each test, but shared by all the archives one test makes: each goes to the same
    // out.zip.
    TempDir dir_;
};

TEST_F(ZipTools, PythonZipfile)
{
    const std::u16string python = Tool({"python3"});
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed";
    // os.walk('.') gives paths such as ./docs/readme.txt; [2:] drops the "./" so that the names
    // match the keys of kFiles.
    const std::string bytes = Make(python, {u"-c", U16(R"(
import os, zipfile
with zipfile.ZipFile('../out.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for root, dirs, files in sorted(os.walk('.')):
        for f in sorted(files):
            z.write(os.path.join(root, f)[2:])
)")});
    ExpectAllFiles(bytes);
}

TEST_F(ZipTools, InfoZipWithFlagDescriptorsAndEncryption)
{
    const std::u16string zip = Tool({"zip"});
    if (zip.empty())
        GTEST_SKIP() << "zip is not installed";
    ExpectAllFiles(Make(zip, {u"-q", u"-r", u"-UN=UTF8", u"../out.zip", u"."}));
    // zip updates an archive that already exists, so the old one has to go for the next to be
    // written from nothing.
    std::filesystem::remove(Fs(dir_ / u"out.zip"));
    const std::string described = Make(zip, {u"-q", u"-r", u"-fd", u"../out.zip", u"."});
    ExpectAllFiles(described);
    archive::MemorySource source(described);
    const archive::ZipRead read = archive::ReadZip(source);
    ASSERT_TRUE(read.directory);
    // Shows that -fd took effect; otherwise the check above could pass without a single descriptor
    // having been read.
    EXPECT_TRUE(std::any_of(read.directory->entries.begin(), read.directory->entries.end(),
                            [](const archive::ZipEntry &e) { return e.descriptorSize > 0; }));
    std::filesystem::remove(Fs(dir_ / u"out.zip"));
    ExpectAllFiles(Make(zip, {u"-q", u"-r", u"-P", u"secret", u"../out.zip", u"."}), true);
}

TEST_F(ZipTools, SevenZipPlainAndAes)
{
    const std::u16string sevenZip = Tool({"7z", "7zz"});
    if (sevenZip.empty())
        GTEST_SKIP() << "7-Zip is not installed";
    ExpectAllFiles(Make(sevenZip, {u"a", u"-tzip", u"-bd", u"../out.zip", u"."}));
    // 7-Zip's "a" adds to an existing archive, which would mix plain entries with the encrypted
    // ones.
    std::filesystem::remove(Fs(dir_ / u"out.zip"));
    const std::string aes = Make(sevenZip, {u"a", u"-tzip", u"-bd", u"-psecret", u"-mem=AES256", u"../out.zip", u"."});
    ExpectAllFiles(aes, true);
    archive::MemorySource source(aes);
    const archive::ZipRead read = archive::ReadZip(source);
    ASSERT_TRUE(read.directory);
    for (const archive::ZipEntry &entry : read.directory->entries) {
        if (!entry.IsFolder()) {
            // With AES the method field holds only the AES marker; the compression really used is
            // recorded apart and read through ActualMethod(). Both results are accepted because
            // the tool may store a file that deflating would not shrink, such as the 8 bytes of
            // "estimate".
            EXPECT_EQ(entry.method, archive::kAesMethod);
            EXPECT_TRUE(entry.ActualMethod() == archive::kDeflated || entry.ActualMethod() == archive::kStored);
        }
    }
}

TEST_F(ZipTools, Bsdtar)
{
    const std::u16string bsdtar = Tool({"bsdtar"});
    if (bsdtar.empty())
        GTEST_SKIP() << "bsdtar is not installed";
    // The inputs are named one by one because "." would put "./" before each entry name, and none
    // would match kFiles.
    ExpectAllFiles(Make(bsdtar, {u"--format", u"zip", u"-cf", u"../out.zip", u"docs", u"data.bin"}));
}

TEST_F(ZipTools, Zip64WithMoreEntriesThanTheEndRecordHolds)
{
    const std::u16string python = Tool({"python3"});
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed";
    // The end record counts entries in 16 bits, at most 65535. The 70000 empty entries plus the
    // readme make 70001, so the real count has to come from the Zip64 records.
    const std::string bytes = Make(python, {u"-c", U16(R"(
import zipfile
with zipfile.ZipFile('../out.zip', 'w') as z:
    for i in range(70000):
        z.writestr('many/%05d.txt' % i, '')
    z.write('docs/readme.txt')
)")});
    archive::MemorySource source(bytes);
    const archive::ZipRead read = archive::ReadZip(source);
    ASSERT_TRUE(read.directory) << static_cast<int>(read.failure.id);
    EXPECT_TRUE(read.directory->zip64EndOffset);
    ASSERT_EQ(read.directory->entries.size(), 70001U);
    // Entries keep the order they were written in: index 69999 is the last empty one, and the
    // readme follows at 70000, the one back() returns below.
    EXPECT_EQ(read.directory->entries[69999].name, "many/69999.txt");
    Collect collected;
    // Reading the last entry also checks its offset, which lies behind the local headers of all
    // 70000 others.
    EXPECT_TRUE(archive::UncompressEntry(source, read.directory->entries.back(), &collected).ok);
    EXPECT_EQ(collected.text, kFiles.at("docs/readme.txt"));
}

} // namespace
} // namespace velmora::test
