#pragma once

// The CRC-32 of zip entries (zlib's polynomial and conventions: crc32 of
// the bytes after uiCrc, the CRC of the bytes before; 0 for none).
//
// Every byte the kit extracts goes through it, so on the large entries of
// result archives it costs as much as the read itself: zlib's own table
// loop makes about a byte per cycle. Where the processor multiplies
// carry-less (PCLMULQDQ on x86-64), long runs are folded 64 bytes at a time
// into four 128-bit remainders, which are reduced to one and finished with
// zlib's crc32 over its 16 bytes (a remainder has the CRC of the bytes it
// folds), several times faster; with VPCLMULQDQ runs of 512 bytes or more
// are folded 128 bytes at a time in 256-bit registers first. Short runs,
// the bytes past the last whole 16, and other processors take zlib's crc32.

#include <cstddef>
#include <cstdint>

uint32_t ZipCrc32(uint32_t uiCrc, const unsigned char* pData, size_t uBytes);
