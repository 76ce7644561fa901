// What Velmora.exe carries for Windows: its version information, its
// manifest and its icon, read back from the built program.

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

namespace {

// Turns "/build/Velmora.exe" into "Z:\build\Velmora.exe". Each char becomes one wide character, so
// the build path must be plain ASCII.
std::wstring ProgramPath()
{
    const std::string path = VELMORA_PROGRAM;
    // The build's path as wine sees it: the Unix root is drive Z.
    std::wstring wide = L"Z:";
    for (const char c : path)
        wide += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return wide;
}

class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opened as data: the resources can be read, but no code of the program runs.
        module = ::LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr) << "cannot open " << VELMORA_PROGRAM;
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no module
        // to free.
        if (module)
            ::FreeLibrary(module);
    }

    // Copies the bytes with their length, so zeros inside a binary resource are kept. A missing
    // resource gives an empty string, which the callers check for first.
    std::string Resource(LPCWSTR type, LPCWSTR name)
    {
        const HRSRC found = ::FindResourceW(module, name, type);
        if (!found)
            return {};
        const HGLOBAL loaded = ::LoadResource(module, found);
        return std::string(static_cast<const char *>(::LockResource(loaded)), ::SizeofResource(module, found));
    }

    HMODULE module = nullptr;
};

TEST_F(ProgramResources, VersionIsOneAndTheProductVelmora)
{
    const std::wstring path = ProgramPath();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0U);
    std::string data(size, '\0');
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
    // VerQueryValueW returns pointers into data, so data must stay unchanged while fixed and name
    // are in use.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    // The high word is the major number and the low word the minor one: 0x00010000 is 1.0, and
    // with the zero below it 1.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000U);
    EXPECT_EQ(fixed->dwFileVersionLS, 0U);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000U);
    wchar_t *name = nullptr;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\StringFileInfo\\040904E4\\ProductName",
                                 reinterpret_cast<void **>(&name), &length));
    EXPECT_EQ(std::wstring(name), L"Velmora");
}

TEST_F(ProgramResources, ManifestAsksForPerMonitorDpiCommonControlsSixAndNoElevation)
{
    // Windows takes a program's own manifest from resource number 1.
    const std::string manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
    EXPECT_NE(manifest.find("true/pm"), std::string::npos);
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
}

TEST_F(ProgramResources, IconComesInEverySizeWindowsAsksFor)
{
    const std::string group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), 6U);
    // GRPICONDIR: reserved, type, count; then 14 bytes an image, width first (0 is 256).
    const auto count = static_cast<unsigned char>(group[4]);
    // A set, so a size present in several colour depths counts once.
    std::set<int> sizes;
    for (unsigned i = 0; i < count; ++i) {
        // The third image's entry, i = 2, starts at 6 + 28 = 34. Without the unsigned cast a width
        // of 128 or more could turn negative.
        const auto width = static_cast<unsigned char>(group[6 + 14 * i]);
        sizes.insert(width == 0 ? 256 : width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));
}

} // namespace
