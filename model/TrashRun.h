#pragma once

#include "MainThreadCaller.h"
#include "OwnedThread.h"

#include "platform/Message.h"
#include "platform/ObjectIdentity.h"

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// Twins that hold the same bytes: the entry's copy, under the name that is
// not NFC, goes to the system's trash, and its twin keeps the name. On a
// thread of its own, journaled as a run is (every move in the journal,
// synced, before it is made), so that an undo brings each file back.
//
// Each pair is compared here when the run is planned, and again just
// before its move: a copy whose bytes differ from its twin's, or cannot be
// read to the end, or whose twin is gone or is another object than the one
// compared, stays where it is, and its outcome says why. A folder, or a
// file whose twin is a folder, is never moved. Without a journal nothing
// is moved: what cannot be undone is not done.
class TrashRun {
public:
    struct Pair {
        int position = 0;           // the entry's place in the list
        std::u16string path;        // the entry: the copy to go
        std::u16string twin;        // what keeps the name
        platform::ListedIdentity listed;  // what `path` named when it was listed
    };
    struct Outcome {
        int position = 0;
        std::u16string path;
        std::u16string twin;
        bool moved = false;
        std::u16string where;       // in the trash, when moved
        platform::Message why = {}; // when not
    };
    struct Summary {
        std::vector<Outcome> outcomes;
        std::u16string journal;     // the journal's path, when anything was moved
    };

    // `journalFolder` empty: there is no journal, and nothing is moved.
    TrashRun(std::vector<Pair> pairs, std::u16string journalFolder, MainThreadCaller &mainThread,
             std::function<void(const Summary &summary)> completion);
    TrashRun(const TrashRun &) = delete;
    TrashRun &operator=(const TrashRun &) = delete;

    // Raises std::system_error when no thread can be started.
    void Start();
    void RequestStop() noexcept { thread_.RequestStop(); }

private:
    void Work() noexcept;
    Summary Move();

    std::vector<Pair> pairs_;
    std::u16string journalFolder_;
    MainThreadCaller &mainThread_;
    std::function<void(const Summary &)> completion_;
    OwnedThread thread_;
};

} // namespace velmora
