// Dropped URI lists: which items name local paths, and with which bytes.

#include "platform/FileSystemEncoding.h"
#include "platform/FileUriList.h"
#include "support/Messages.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

using test::Escaped;

// The table spells its refusals with the same NameOf call as the callback below, so a row compares
// ids by name and does not depend on the wording a user reads.
const std::u16string kOtherHost = test::NameOf(MessageId::OtherHost);
const std::u16string kNotAFile = test::NameOf(MessageId::NotAFile);

// One dropped list and what must come of it. Each item lands in one of the two vectors, so order
// is checked within each vector but not between them.
struct UriCase {
    const char *name;
    std::string list;
    std::vector<std::u16string> paths;    // accepted, in order
    std::vector<std::u16string> refusals; // "why|uri", in order
};

// Lets GoogleTest print the row's name when a case fails.
void PrintTo(const UriCase &c, std::ostream *os)
{
    *os << c.name;
}

class DroppedUris : public ::testing::TestWithParam<UriCase> {};

TEST_P(DroppedUris, LocalPathsKeepTheirBytesAndTheRestIsRefused)
{
    std::vector<std::u16string> paths;
    std::vector<std::u16string> refusals;
    // The second argument is the name this machine answers to. The ThisHost rows are accepted
    // through it in either case, while "server" and "far" are refused as OtherHost.
    ForEachDroppedUri(GetParam().list, "velmora-host", [&](DroppedUri &item) {
        // Verbatim is the value that means "not refused"; with any other id the item is recorded
        // with its reason and its URI as it was written.
        if (item.refusal == MessageId::Verbatim)
            paths.push_back(item.path);
        else
            refusals.push_back(test::NameOf(item.refusal) + u"|" + FromFileSystemPath(item.uri));
    });
    EXPECT_EQ(paths, GetParam().paths);
    EXPECT_EQ(refusals, GetParam().refusals);
    // An accepted path must also be encodable for the file system, since ToFileSystemPath throws
    // on text that has no bytes, such as a NUL.
    for (const std::u16string &path : paths)
        EXPECT_NO_THROW((void)ToFileSystemPath(path)) << Escaped(path);
}

// In "100%25%/%zz" the "%25" becomes "%", while "%/" and "%zz" lack two hex digits and stay, which
// gives "100%%/%zz". In "a%3Fb?q=1#f" the raw "?" ends the path but the encoded one belongs to the
// name, so the query has to be cut before the percent signs are decoded. "%E9" alone is not UTF-8
// and arrives as U+DCE9, which keeps the byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, DroppedUris,
    ::testing::Values(
        UriCase{"Empty", "", {}, {}},
        UriCase{"Plain", "file:///tmp/a.txt\r\n", {u"/tmp/a.txt"}, {}},
        UriCase{"SeveralInOrderLfOnly", "file:///b\nfile:///a\n", {u"/b", u"/a"}, {}},
        UriCase{"LastLineWithoutEnd", "file:///a\r\nfile:///b", {u"/a", u"/b"}, {}},
        UriCase{"CommentsAndBlankLines", "# from a test\r\n\r\nfile:///a\r\n", {u"/a"}, {}},
        UriCase{"PercentUtf8", "file:///t/e%CC%81%20x", {u"/t/e\u0301 x"}, {}},
        UriCase{"PercentNotUtf8", "file:///t/e%CC%81-%E9", {u"/t/e\u0301-\xDCE9"}, {}},
        UriCase{"RealReplacementCharacter", "file:///t/%EF%BF%BD", {u"/t/\uFFFD"}, {}},
        UriCase{"RawUtf8Bytes", "file:///t/\xE3\x81\x8C", {u"/t/\u304C"}, {}},
        UriCase{"LoneOrBadPercentStays", "file:///t/100%25%/%zz", {u"/t/100%%/%zz"}, {}},
        UriCase{"Localhost", "file://localhost/srv/a", {u"/srv/a"}, {}},
        UriCase{"LocalhostAnyCase", "FILE://LocalHost/srv/a", {u"/srv/a"}, {}},
        UriCase{"ThisHost", "file://velmora-host/srv/a", {u"/srv/a"}, {}},
        UriCase{"ThisHostAnyCase", "file://Velmora-Host/srv/a", {u"/srv/a"}, {}},
        UriCase{"ShortForm", "file:/srv/a", {u"/srv/a"}, {}},
        UriCase{"QueryAndFragmentAreNotPath", "file:///a%3Fb?q=1#f", {u"/a?b"}, {}},
        UriCase{"OtherHost", "file://server/share/a", {}, {std::u16string(kOtherHost) + u"|file://server/share/a"}},
        UriCase{"Web", "https://example.com/a", {}, {std::u16string(kNotAFile) + u"|https://example.com/a"}},
        UriCase{"RelativeFile", "file:a.txt", {}, {std::u16string(kNotAFile) + u"|file:a.txt"}},
        UriCase{"NulByte", "file:///a%00b", {}, {std::u16string(kNotAFile) + u"|file:///a%00b"}},
        UriCase{"MixedKeepsOrder", "file:///1\r\nfile://far/2\r\nfile:///3\r\n", {u"/1", u"/3"},
                {std::u16string(kOtherHost) + u"|file://far/2"}}),
    test::CaseName);

} // namespace
} // namespace velmora::platform
