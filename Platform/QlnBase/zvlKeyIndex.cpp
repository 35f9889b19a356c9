#include "zvlKeyIndex.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

namespace zvl {

namespace {

struct KeyedHashKey
{
    uint64_t words[2] = {0, 0};

    KeyedHashKey()
    {
        if (::getentropy(words, sizeof(words)) == 0) return;
        // No random source: the clock and the process still differ from run
        // to run, which a file cannot foresee as it foresees a constant.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        words[0] = static_cast<uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15ull ^ static_cast<uint64_t>(now.tv_sec);
        words[1] = static_cast<uint64_t>(::getpid()) * 0xc2b2ae3d27d4eb4full ^ reinterpret_cast<uintptr_t>(this);
    }
};

} // namespace

const uint64_t* keyedHashKey()
{
    // Made once, safely against concurrent first calls.
    static const KeyedHashKey s_key;
    return s_key.words;
}

} // namespace zvl
