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

} // namespace
} // namespace velmora
