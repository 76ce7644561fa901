// The conformance file and ICU, which answers the service on Linux, must
// agree on the Unicode version.

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace velmora {
namespace {

// The file and the library must speak of the same Unicode version: after a
// distribution upgrade of one of them, a failing line would otherwise look
// like a fault of ours.
TEST(NormalizationData, FileAndIcuShareTheUnicodeVersion)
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

} // namespace
} // namespace velmora
