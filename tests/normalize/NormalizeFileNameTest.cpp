#include "normalize/Velmorize.h"
#include "platform/DynamicLibrary.h"
#include "support/ScriptedNormalizationLibrary.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using platform::ScopedLibraryOverride;
using test::ScriptedNormalizationLibrary;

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

TEST(NormalizeFileName, GivesTheNameBackWhenEitherServiceCallFails)
{
    for (const ScriptedNormalizationLibrary::Script script :
         {ScriptedNormalizationLibrary::Script{.sizingError = 87}, ScriptedNormalizationLibrary::Script{.fillingError = 122}}) {
        ScriptedNormalizationLibrary failing(script);
        ScopedLibraryOverride replaced(u"normaliz.dll", &failing);
        EXPECT_EQ(NormalizeFileName(u"e\u0301"), u"e\u0301");
    }
}

TEST(NormalizeFileName, UsesTheFoldingWhenTheLibraryIsMissing)
{
    ScopedLibraryOverride missing(u"normaliz.dll", nullptr);
    EXPECT_EQ(NormalizeFileName(u"\u30CF\u309A"), u"\u30D1");
}

} // namespace
} // namespace velmora
