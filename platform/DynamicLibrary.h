#pragma once

#include <atomic>
#include <string_view>

namespace velmora::platform {

using ProcAddress = void (*)();

// What a loadable library offers: its entry points by name.
class LoadableModule {
public:
    virtual ~LoadableModule() = default;
    virtual ProcAddress FindProc(std::string_view procName) const noexcept = 0;
};

using HMODULE = const LoadableModule *;

// Stand-ins for the Windows loader. The libraries are built in: a name that
// is not in the table loads nothing (null handle, last error 126).
HMODULE LoadLibraryW(std::u16string_view fileName) noexcept;
// Null when the handle is null or the entry point is unknown (last error 127).
ProcAddress GetProcAddress(HMODULE module, std::string_view procName) noexcept;
bool FreeLibrary(HMODULE module) noexcept;

// Test seam: while an instance lives, loading `fileName` gives `replacement`
// (or fails when it is null), and the loads and releases are counted.
// One override at a time.
class ScopedLibraryOverride {
public:
    ScopedLibraryOverride(std::u16string_view fileName, const LoadableModule *replacement);
    ~ScopedLibraryOverride();
    ScopedLibraryOverride(const ScopedLibraryOverride &) = delete;
    ScopedLibraryOverride &operator=(const ScopedLibraryOverride &) = delete;

    int Loads() const noexcept { return loads_.load(); }
    int Releases() const noexcept { return releases_.load(); }

private:
    friend HMODULE LoadLibraryW(std::u16string_view) noexcept;
    friend bool FreeLibrary(HMODULE) noexcept;

    std::u16string_view fileName_;
    const LoadableModule *replacement_;
    std::atomic<int> loads_{0};
    std::atomic<int> releases_{0};
};

} // namespace velmora::platform
