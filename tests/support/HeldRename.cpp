/*
 * Makes the first renameat2 call wait on a semaphore that Release signals, while later calls go
 * straight to the real one.
 */
#include "support/HeldRename.h"

namespace velmora::test {

HeldRename::HeldRename(TFormMain &form)
    : form_(&form), completed_(&form, &TFormMain::RenameRunCompleted), seam_(Holding())
{
}

HeldRename::~HeldRename()
{
    Release();
    // Without an entered rename there is no completion to wait for.
    if (form_ && entered_.load() && completed_.isEmpty())
        completed_.wait(30000);
}

platform::SystemCalls HeldRename::Holding()
{
    platform::SystemCalls calls = platform::RealSystemCalls();
    calls.renameat2 = [this, real = calls.renameat2](int fromFolder, const char *from, int toFolder, const char *to,
                                                     unsigned flags) {
        if (!entered_.exchange(true))
            release_.acquire();
        return real(fromFolder, from, toFolder, to, flags);
    };
    return calls;
}

void HeldRename::Release()
{
    // Only the first call signals: the destructor calls Release again, and a binary semaphore must
    // not be raised above 1.
    if (!released_.exchange(true))
        release_.release();
}

bool HeldRename::WaitForCompletion()
{
    return !completed_.isEmpty() || completed_.wait(30000);
}

} // namespace velmora::test
