// Linked into every fuzz harness: before the fuzzer starts, readers are told
// to take stored checksums as matching, since a mutated entry would otherwise
// stop at its CRC and the fuzzer would never reach the reader behind it.

#include "zvlChecksumPolicy.h"

namespace {

const bool s_bChecksumsTakenAsMatching = [] {
    zvl::ChecksumPolicy::takeEveryChecksumAsMatching(true);
    return true;
}();

} // namespace
