// A path as a dialog shows it, back to the name on disk it stands for.

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

using test::Escaped;
using test::TempDir;

TEST(ExactPath, PathWithoutReplacementCharacterIsKept)
{
    EXPECT_EQ(ExactPathOf(u"/nowhere/e\u0301"), u"/nowhere/e\u0301");
}

TEST(ExactPath, EachShownComponentFindsItsBytes)
{
    TempDir dir;
    dir.MakeFile(u"caf\xDCE9/na\xDCEFve\xDCFF.txt", "x");
    const std::u16string exact = ExactPathOf(dir / u"caf\uFFFD/na\uFFFDve\uFFFD.txt");
    EXPECT_EQ(exact, dir / u"caf\xDCE9/na\xDCEFve\xDCFF.txt") << Escaped(exact);
}

// A decoder may write one U+FFFD for a whole bad sequence or one per byte.
TEST(ExactPath, OneReplacementCharacterMayStandForSeveralBytes)
{
    TempDir dir;
    dir.MakeFile(u"a\xDCE3\xDC81.txt", "x");
    EXPECT_EQ(ExactPathOf(dir / u"a\uFFFD.txt"), dir / u"a\xDCE3\xDC81.txt");
    EXPECT_EQ(ExactPathOf(dir / u"a\uFFFD\uFFFD.txt"), dir / u"a\xDCE3\xDC81.txt");
}

TEST(ExactPath, RealReplacementCharacterIsFoundAsItself)
{
    TempDir dir;
    dir.MakeFile(u"\uFFFD.txt", "x");
    EXPECT_EQ(ExactPathOf(dir / u"\uFFFD.txt"), dir / u"\uFFFD.txt");
}

TEST(ExactPath, LookAlikesAreNotChosenBetween)
{
    TempDir dir;
    dir.MakeFile(u"caf\xDCE9", "latin-1");
    dir.MakeFile(u"caf\uFFFD", "real");
    try {
        (void)ExactPathOf(dir / u"caf\uFFFD");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_EQ(e.Text(), Said(MessageId::AmbiguousName, {Verbatim(dir / u"caf\uFFFD")}));
    }
}

TEST(ExactPath, NothingOnDiskLeavesTheShownPath)
{
    TempDir dir;
    EXPECT_EQ(ExactPathOf(dir / u"gone\uFFFD"), dir / u"gone\uFFFD");
}

} // namespace
} // namespace velmora::platform
