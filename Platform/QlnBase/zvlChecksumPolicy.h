#pragma once

// Whether readers take every stored checksum (a zip entry's CRC) as matching.
// Off in every program but the fuzz harnesses, which turn it on at start-up
// so that mutated entry bytes reach the readers behind the archive instead of
// stopping at the checksum; the readers stay memory-safe either way, as they
// must for a file whose checksum happens to match.

namespace zvl {

class ChecksumPolicy
{
public:
    ChecksumPolicy() = delete;

    static bool takesEveryChecksumAsMatching();
    static void takeEveryChecksumAsMatching(bool bOn);
};

} // namespace zvl
