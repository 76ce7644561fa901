#include "normalize/Velmorize.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(NormalizeFileName, ComposesADecomposedName)
{
    EXPECT_EQ(NormalizeFileName(u"\u304B\u3099\u304D.txt"), u"\u304C\u304D.txt");
    EXPECT_EQ(NormalizeFileName(u"Cafe\u0301"), u"Caf\u00E9");
}

TEST(NormalizeFileName, LeavesNfcNamesAndTheEmptyNameAlone)
{
    EXPECT_EQ(NormalizeFileName(u"\u304C\u304D.txt"), u"\u304C\u304D.txt");
    EXPECT_EQ(NormalizeFileName(u""), u"");
}

TEST(NormalizeFileName, GivesTheNameBackWhenTheServiceRejectsIt)
{
    const std::u16string unpaired = u"name\xD800.txt";
    EXPECT_EQ(NormalizeFileName(unpaired), unpaired);
}

// With the compatibility ideographs kept, only they stay as written: the
// rest of the name is NFC, whether they stand first, last, between
// decomposed characters, or outside the BMP.
TEST(NormalizeFileName, KeepsCjkCompatibilityIdeographsWhenAsked)
{
    struct Case {
        std::u16string name, nfc, kept;
        bool changesCompat;
    };
    const Case cases[] = {
        {u"\uFA19", u"\u795E", u"\uFA19", true},
        {u"\uFA19\u793E-\u304B\u3099.txt", u"\u795E\u793E-\u304C.txt", u"\uFA19\u793E-\u304C.txt", true},
        {u"e\u0301\uFA19e\u0301", u"\u00E9\u795E\u00E9", u"\u00E9\uFA19\u00E9", true},
        {u"\U0002F800x", u"\u4E3Dx", u"\U0002F800x", true},
        // U+FA0E has no decomposition: NFC keeps it too.
        {u"\uFA0E\u304B\u3099", u"\uFA0E\u304C", u"\uFA0E\u304C", false},
        {u"\u304B\u3099", u"\u304C", u"\u304C", false},
        {u"", u"", u"", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NormalizeFileName(c.name, false), NormalizeFileName(c.name));
        EXPECT_EQ(NormalizeFileName(c.name, true), c.kept);
        EXPECT_EQ(NfcChangesCjkCompatibility(c.name), c.changesCompat);
        EXPECT_EQ(NormalizeFileName(c.name), c.nfc);
    }
}

} // namespace
} // namespace velmora
