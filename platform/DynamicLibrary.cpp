/*
 * Loads, looks up and releases modules, with one process-wide slot that can divert a single
 * library name. LoadLibraryW and FreeLibrary look at the slot first and pass everything else to
 * the system's table, while GetProcAddress works on whichever handle it is given. The slot holds a
 * bare pointer, so an override has to outlive each call that may have read it.
 */
#include "DynamicLibrary.h"

#include "LastError.h"
#include "SystemLibrary.h"

#include <stdexcept>

namespace velmora::platform {

namespace {

std::atomic<ScopedLibraryOverride *> gOverride{nullptr};

} // namespace

bool SameLibraryName(std::u16string_view a, std::u16string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    // Only ASCII letters fold: 'K' (75) becomes 'k' (107), and all other units must match exactly.
    const auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

HMODULE LoadLibraryW(std::u16string_view fileName) noexcept
{
    if (ScopedLibraryOverride *override = gOverride.load(std::memory_order_acquire);
        override && SameLibraryName(fileName, override->fileName_)) {
        // Counted before the null check, so a load made to fail counts too.
        ++override->loads_;
        if (!override->replacement_)
            SetLastError(kErrorModNotFound);
        return override->replacement_;
    }
    return LoadSystemLibrary(fileName);
}

ProcAddress GetProcAddress(HMODULE module, std::string_view procName) noexcept
{
    ProcAddress proc = module ? module->FindProc(procName) : nullptr;
    if (!proc)
        SetLastError(kErrorProcNotFound);
    return proc;
}

bool FreeLibrary(HMODULE module) noexcept
{
    if (!module)
        return false;
    // Matched by handle, not by name; a null replacement cannot match, since a null module has
    // already returned.
    if (ScopedLibraryOverride *override = gOverride.load(std::memory_order_acquire);
        override && override->replacement_ == module) {
        ++override->releases_;
        return true;
    }
    ReleaseSystemLibrary(module);
    return true;
}

ScopedLibraryOverride::ScopedLibraryOverride(std::u16string_view fileName,
                                             const LoadableModule *replacement)
    : fileName_(fileName), replacement_(replacement)
{
    ScopedLibraryOverride *expected = nullptr;
    // Succeeds only from null. A constructor that throws runs no destructor, so the first override
    // keeps the slot.
    if (!gOverride.compare_exchange_strong(expected, this))
        throw std::logic_error("a library override is already in place");
}

ScopedLibraryOverride::~ScopedLibraryOverride()
{
    gOverride.store(nullptr, std::memory_order_release);
}

} // namespace velmora::platform
