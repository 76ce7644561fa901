#pragma once

namespace velmora::test {

// For a Qt Test class's init(): the test function about to run keeps the
// journals of its runs, and of the programs it starts, in a state folder of
// its own, empty now and removed when the next one begins (or the program
// ends); a run cut off in one function is never offered to the next.
void UseOwnStateFolder();

} // namespace velmora::test
