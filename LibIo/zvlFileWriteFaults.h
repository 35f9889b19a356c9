#pragma once

// The test seam of the file writers (FileWriter, FileWriteGroup): makes the
// n-th write, close or rename that they make fail with a chosen error code,
// so that every writer of the process can be driven through its failure
// paths (a full disk in the middle of a file, a close that reports a lost
// write, a rename refused) without a full disk.
//
// Process-wide and off by default: a writer asks it once per write of the
// descriptor, and the answer costs one relaxed atomic load while nothing is
// armed. While it is armed (also when it only counts), a writer's stream
// buffer and every write of the descriptor are at most WRITE_UNIT bytes, so
// that a small file makes several writes and its failure shows in the
// middle of writing, as on a disk that fills up, and not only at the close.
//
// Counts run over every writer of the process from the arming on; one test
// arms it at a time (FileWriteFaultScope of the test support does it for a
// scope).

#include <cstddef>

namespace zvl {

class FileWriteFaults
{
public:
    enum Step
    {
        STEP_WRITE = 0,
        STEP_CLOSE = 1,
        STEP_RENAME = 2
    };

    static constexpr size_t WRITE_UNIT = 256;

    // From now on the n-th step of that kind (1-based: writes of a
    // descriptor, closes of a written file, renames over a target) fails
    // with the error code, once; the counts start at zero.
    static void arm(Step step, int n, int errorCode);
    // Counts the steps without making any fail.
    static void count();
    // Off again: no counting, no failure, full-sized writes.
    static void disarm();

    static bool isArmed();
    // The steps of a kind counted since the last arm or count.
    static int counted(Step step);
    // Whether the armed failure happened.
    static bool fired();

    // For the writers: whether this step (counted now) is to fail, and with
    // which error code. False at once while disarmed.
    static bool failStep(Step step, int* errorCode);
};

} // namespace zvl
