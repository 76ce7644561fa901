#include "RenameRun.h"

#include "Model.h"
#include "RenameFileList.h"
#include "RenameOrder.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velmora {

namespace {

std::vector<int> Order(const TRenameFileList &list)
{
    std::vector<std::u16string_view> sources;
    sources.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        sources.emplace_back(list.Items(i).SourceName());
    return RenameOrder(sources);
}

} // namespace

RenameRun::RenameRun(const TRenameFileList &list, MainThreadCaller &mainThread, Procedures procedures)
    : list_(list), mainThread_(mainThread), procedures_(std::move(procedures))
{
}

void RenameRun::Start()
{
    thread_.Start([this] { Work(); });
}

void RenameRun::Work() noexcept
{
    RunSummary summary;
    try {
        const std::vector<int> order = Order(list_);
        // Sources renamed in this run: a second entry for the same path has
        // had its rename done by the first.
        std::unordered_set<std::u16string_view> renamed;
        std::size_t taken = 0;
        try {
            for (; taken < order.size() && !thread_.StopRequested(); ++taken) {
                const TRenameFile *entry = nullptr;
                try {
                    TRenameFile &item = list_.Items(order[taken]);
                    entry = &item;
                    const bool pending = item.IsDifferent();
                    if (pending && renamed.contains(item.SourceName()))
                        item.SettleAsTwinOfRenamed();
                    else
                        item.Rename();
                    if (pending)
                        renamed.insert(item.SourceName());
                    const int done = static_cast<int>(taken) + 1;
                    mainThread_.Synchronize([this, done] { procedures_.progress(done); });
                    ++(pending ? summary.renamed : summary.unchanged);
                } catch (const std::exception &) {
                    ++summary.failed;
                    const std::u16string line =
                        ErrorLine(platform::MessageOf(std::current_exception()), entry ? entry->SourceName() : u"");
                    mainThread_.Synchronize([this, &line] { procedures_.error(line); });
                }
            }
        } catch (...) {
            // An error of another kind, or one raised while logging, ends the loop.
        }
        summary.notReached = static_cast<int>(order.size() - std::min(taken, order.size()));
    } catch (...) {
        // Not even the order could be made: nothing was taken.
        summary.notReached = list_.Count();
    }
    try {
        mainThread_.Synchronize([this, &summary] { procedures_.completion(summary); });
    } catch (...) {
        // The window has gone or the completion failed; the run just ends.
    }
}

} // namespace velmora
