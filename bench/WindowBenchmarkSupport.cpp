/*
 * Measures this process's memory and defaults Qt's platform through the environment, which Qt
 * reads when the application object is constructed, so set it before then.
 */
#include "WindowBenchmarkSupport.h"

#include <QByteArray>
#include <QtGlobal>

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace velmora::bench {

std::size_t HeapInUse()
{
    // Large blocks that malloc maps separately are not included.
    return mallinfo2().uordblks;
}

std::size_t ResidentBytes()
{
    // The second field counts pages; a failed read gives 0.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void UseOffscreenPlatformUnlessSet()
{
    // A variable set but empty counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

} // namespace velmora::bench
