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

// The end of either folding: the remainder folded over the whole 16 bytes
// left, its own CRC from a zero register (zlib's 0xffffffff in), then the
// bytes left over.
__attribute__((target("pclmul,sse2"))) uint32_t ZipCrcFinish(__m128i x, const unsigned char* pData, size_t uBytes)
{
    const __m128i k128 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
    for (; uBytes >= 16; pData += 16, uBytes -= 16)
        x = _mm_xor_si128(ZipCrcFold(x, k128), _mm_loadu_si128(reinterpret_cast<const __m128i*>(pData)));
    unsigned char aubRemainder[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(aubRemainder), x);
    const uint32_t uiFolded = static_cast<uint32_t>(crc32(0xffffffffUL, aubRemainder, sizeof(aubRemainder)));
    return ZipCrcTable(uiFolded, pData, uBytes);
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
    return ZipCrcFinish(x, pData, uBytes);
}

bool ZipCrcCanFold()
{
    static const bool s_bCan = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return s_bCan;
}

// Where the processor multiplies carry-less on 256-bit registers
// (VPCLMULQDQ), each multiply folds two remainders at once: four registers
// of two take 128 bytes a step, twice the 128-bit loop's. At the end their
// eight remainders, 16 bytes apart, are folded into one and the 128-bit
// path's finish takes it from there.
constexpr size_t kZipCrcWideFrom = 512;

__attribute__((target("vpclmulqdq,avx2,pclmul,sse2"))) inline __m256i ZipCrcFoldWide(__m256i x, __m256i k)
{
    return _mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x00), _mm256_clmulepi64_epi128(x, k, 0x11));
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse2"))) inline __m256i ZipCrcLoadWide(const unsigned char* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse2"))) uint32_t ZipCrcFoldedWide(uint32_t uiCrc,
                                                                                 const unsigned char* pData,
                                                                                 size_t uBytes)
{
    // x^(1024+32) and x^(1024-32) for each remainder 128 bytes ahead.
    const __m256i k1024 = _mm256_set_epi64x(0x14a7fe880LL, 0x1e88ef372LL, 0x14a7fe880LL, 0x1e88ef372LL);
    const __m128i k128 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
    const __m256i crc = _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(~uiCrc)));
    __m256i y0 = _mm256_xor_si256(ZipCrcLoadWide(pData), crc);
    __m256i y1 = ZipCrcLoadWide(pData + 32);
    __m256i y2 = ZipCrcLoadWide(pData + 64);
    __m256i y3 = ZipCrcLoadWide(pData + 96);
    pData += 128;
    uBytes -= 128;
    for (; uBytes >= 128; pData += 128, uBytes -= 128)
    {
        y0 = _mm256_xor_si256(ZipCrcFoldWide(y0, k1024), ZipCrcLoadWide(pData));
        y1 = _mm256_xor_si256(ZipCrcFoldWide(y1, k1024), ZipCrcLoadWide(pData + 32));
        y2 = _mm256_xor_si256(ZipCrcFoldWide(y2, k1024), ZipCrcLoadWide(pData + 64));
        y3 = _mm256_xor_si256(ZipCrcFoldWide(y3, k1024), ZipCrcLoadWide(pData + 96));
    }
    const __m128i ax[8] = {_mm256_castsi256_si128(y0), _mm256_extracti128_si256(y0, 1),
                           _mm256_castsi256_si128(y1), _mm256_extracti128_si256(y1, 1),
                           _mm256_castsi256_si128(y2), _mm256_extracti128_si256(y2, 1),
                           _mm256_castsi256_si128(y3), _mm256_extracti128_si256(y3, 1)};
    __m128i x = ax[0];
    for (int i = 1; i < 8; ++i) x = _mm_xor_si128(ZipCrcFold(x, k128), ax[i]);
    return ZipCrcFinish(x, pData, uBytes);
}

bool ZipCrcCanFoldWide()
{
    static const bool s_bCan =
        ZipCrcCanFold() && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2");
    return s_bCan;
}

#endif

} // namespace

uint32_t ZipCrc32(uint32_t uiCrc, const unsigned char* pData, size_t uBytes)
{
#if defined(ZIPKIT_CRC_FOLDING)
    if (uBytes >= kZipCrcWideFrom && ZipCrcCanFoldWide()) return ZipCrcFoldedWide(uiCrc, pData, uBytes);
    if (uBytes >= kZipCrcFoldFrom && ZipCrcCanFold()) return ZipCrcFolded(uiCrc, pData, uBytes);
#endif
    return ZipCrcTable(uiCrc, pData, uBytes);
}
