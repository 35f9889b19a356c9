#include "ZipCrc32.h"

#include <zlib.h>

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZIPKIT_CRC_FOLDING 1
#endif

namespace {

// Below this zlib's loop is as quick as setting up the folding.
constexpr size_t kZipCrcFoldFrom = 256;

uint32_t ZipCrcTable(uint32_t uiCrc, const unsigned char* pData, size_t uBytes)
{
    // zlib takes the length as a 32-bit count: long runs go in steps.
    while (uBytes > 0)
    {
        const uInt uStep = static_cast<uInt>(uBytes < (size_t(1) << 30) ? uBytes : (size_t(1) << 30));
        uiCrc = static_cast<uint32_t>(crc32(uiCrc, pData, uStep));
        pData += uStep;
        uBytes -= uStep;
    }
    return uiCrc;
}

#if defined(ZIPKIT_CRC_FOLDING)

// x * x^(d) folded over d bits: the low 64 bits of the remainder times the
// low constant, the high ones times the high constant. The constants are
// x^(d+32) and x^(d-32) mod the polynomial, bit-reflected, for d = 512
// (four remainders 64 bytes ahead) and d = 128 (one 16 bytes ahead).
__attribute__((target("pclmul,sse2"))) inline __m128i ZipCrcFold(__m128i x, __m128i k)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

__attribute__((target("pclmul,sse2"))) uint32_t ZipCrcFolded(uint32_t uiCrc, const unsigned char* pData,
                                                             size_t uBytes)
{
    const __m128i k512 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
    const __m128i k128 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
    const auto load = [](const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // The running CRC (inverted, as zlib keeps it) enters with the first bytes.
    __m128i x0 = _mm_xor_si128(load(pData), _mm_cvtsi32_si128(static_cast<int>(~uiCrc)));
    __m128i x1 = load(pData + 16);
    __m128i x2 = load(pData + 32);
    __m128i x3 = load(pData + 48);
    pData += 64;
    uBytes -= 64;
    for (; uBytes >= 64; pData += 64, uBytes -= 64)
    {
        x0 = _mm_xor_si128(ZipCrcFold(x0, k512), load(pData));
        x1 = _mm_xor_si128(ZipCrcFold(x1, k512), load(pData + 16));
        x2 = _mm_xor_si128(ZipCrcFold(x2, k512), load(pData + 32));
        x3 = _mm_xor_si128(ZipCrcFold(x3, k512), load(pData + 48));
    }
    __m128i x = _mm_xor_si128(ZipCrcFold(x0, k128), x1);
    x = _mm_xor_si128(ZipCrcFold(x, k128), x2);
    x = _mm_xor_si128(ZipCrcFold(x, k128), x3);
    for (; uBytes >= 16; pData += 16, uBytes -= 16) x = _mm_xor_si128(ZipCrcFold(x, k128), load(pData));
    // The remainder's own CRC from a zero register (zlib's 0xffffffff in),
    // then the bytes left over.
    unsigned char aubRemainder[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(aubRemainder), x);
    const uint32_t uiFolded = static_cast<uint32_t>(crc32(0xffffffffUL, aubRemainder, sizeof(aubRemainder)));
    return ZipCrcTable(uiFolded, pData, uBytes);
}

bool ZipCrcCanFold()
{
    static const bool s_bCan = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return s_bCan;
}

#endif

} // namespace

uint32_t ZipCrc32(uint32_t uiCrc, const unsigned char* pData, size_t uBytes)
{
#if defined(ZIPKIT_CRC_FOLDING)
    if (uBytes >= kZipCrcFoldFrom && ZipCrcCanFold()) return ZipCrcFolded(uiCrc, pData, uBytes);
#endif
    return ZipCrcTable(uiCrc, pData, uBytes);
}
