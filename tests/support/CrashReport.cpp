// Linked into every GoogleTest program on Windows: an access violation (or
// another fault that ends a program) is named as it happens, with the
// module it happened in and the test that was running, before GoogleTest
// turns it into a bare "SEH exception". A fault inside wine's own DLLs is
// then told apart from one of ours (scripts/test.sh reads these lines).
// A fault that something handles is told too, and fails nothing by itself.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

const char *FaultName(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_IN_PAGE_ERROR: return "page error";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "division by zero";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    default: return nullptr;
    }
}

LONG CALLBACK TellFault(EXCEPTION_POINTERS *fault)
{
    const char *name = FaultName(fault->ExceptionRecord->ExceptionCode);
    if (!name)
        return EXCEPTION_CONTINUE_SEARCH;
    const void *address = fault->ExceptionRecord->ExceptionAddress;
    char module[MAX_PATH] = "an unknown module";
    HMODULE holder = nullptr;
    if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCSTR>(address), &holder))
        ::GetModuleFileNameA(holder, module, MAX_PATH);
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string running =
        test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("no test");
    char program[MAX_PATH] = "?";
    ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::fprintf(stderr, "FAULT: %s at %p in %s, during %s, of %s\n", name, address, module, running.c_str(), program);
    std::fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

[[maybe_unused]] const PVOID kTelling = ::AddVectoredExceptionHandler(1, TellFault);

} // namespace
