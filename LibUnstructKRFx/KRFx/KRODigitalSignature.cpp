// MD5 as RFC 1321 gives it: 64-byte blocks, four rounds of sixteen steps with
// the sine-derived constants, the bit count appended after the 0x80 pad.
#include "KRFx/KRODigitalSignature.h"

#include "Foundation/KROString.h"
#include "Foundation/KROUtils.h"

#include <cstdio>
#include <cstring>

// Runs bytes or narrow text through a running MD5 computation and ends it as 32 hexadecimal
// digits. Data goes from UpdateSignature to MD5Update, which gathers it in a 64-byte block and
// passes full blocks to MD5Transform; GetSignature then adds the fixed text and ends the digest
// through MD5Final. The steps share m_aState, m_aBitCount and m_aubBlock, and the fill of the
// block is not stored but derived from the bit count. An object carries one digest at a time, and
// Init has to run before another begins.
const char KRODigitalSignature::SIGNATURE_SALT[48] = "QlnKit KRFx archive integrity digest, salt 2024";

void KRODigitalSignature::Init()
{
    MD5Init();
    m_bInitialised = true;
}

void KRODigitalSignature::UpdateSignature(const unsigned char* pubData, unsigned int uiNumBytes)
{
    // The first update starts the digest by itself, so a caller with fresh data need not call
    // Init. Null or empty input changes nothing beyond that start.
    if (!m_bInitialised) Init();
    if (pubData && uiNumBytes) MD5Update(pubData, uiNumBytes);
}

void KRODigitalSignature::UpdateSignature(const KRString& sText)
{
    const char* pszText = sText.ShortChar();
    if (!pszText) return;
    const size_t uLength = std::strlen(pszText);
    // Hashes the smaller of the character count and the length up to the first zero byte, so the
    // read never passes the terminator.
    const size_t uChars = static_cast<size_t>(sText.Length());
    UpdateSignature(reinterpret_cast<const unsigned char*>(pszText),
                    static_cast<unsigned int>(uChars < uLength ? uChars : uLength));
}

KRString KRODigitalSignature::GetSignature()
{
    // The size less one leaves out the terminating zero: 47 of the 48 bytes are hashed. Counting
    // the terminator too would change every digest. The cast also picks the byte overload.
    UpdateSignature(reinterpret_cast<const unsigned char*>(SIGNATURE_SALT),
                    static_cast<unsigned int>(sizeof(SIGNATURE_SALT) - 1));
    return KRString(MD5FinalToString());
}

KRString KRODigitalSignature::CreateSignatureFromString(const KRString& sText)
{
    // Init is called outright because the flag stays set after a finished digest, so the lazy
    // start in UpdateSignature would not load the starting state again.
    Init();
    UpdateSignature(sText);
    return GetSignature();
}

void KRODigitalSignature::byteReverse(unsigned char* pubData, unsigned int uiNumWords)
{
    // MD5 reads its words low byte first, which is how a little-endian host already holds them.
    // Elsewhere each group of four is mirrored in place: 01 02 03 04 becomes 04 03 02 01.
    if (!KRIsBigEndian()) return;
    for (unsigned int i = 0; i < uiNumWords; ++i, pubData += 4)
    {
        const unsigned char a = pubData[0], b = pubData[1];
        pubData[0] = pubData[3];
        pubData[1] = pubData[2];
        pubData[2] = b;
        pubData[3] = a;
    }
}

void KRODigitalSignature::MD5Init()
{
    m_aState[0] = 0x67452301u;
    m_aState[1] = 0xefcdab89u;
    m_aState[2] = 0x98badcfeu;
    m_aState[3] = 0x10325476u;
    // A zero bit count also means an empty block, so old bytes in m_aubBlock need no clearing
    // here.
    m_aBitCount[0] = m_aBitCount[1] = 0;
}

void KRODigitalSignature::MD5Update(const unsigned char* pubData, unsigned int uiNumBytes)
{
    // Bytes already waiting in the block.
    uint32_t uiHave = (m_aBitCount[0] >> 3) & 0x3f;
    // The 64-bit count is kept in two words. A low word smaller than before has wrapped and
    // carries one; the top three bits of the byte count, lost in the shift by 3, are added to the
    // high word below.
    const uint32_t uiBitsLow = m_aBitCount[0] + (static_cast<uint32_t>(uiNumBytes) << 3);
    if (uiBitsLow < m_aBitCount[0]) ++m_aBitCount[1];
    m_aBitCount[0] = uiBitsLow;
    m_aBitCount[1] += static_cast<uint32_t>(uiNumBytes) >> 29;

    // Tops up a partly filled block first. After 100 bytes 36 are waiting, so a further 50 give 28
    // to complete the block and leave 22 for the end of the method.
    if (uiHave)
    {
        const uint32_t uiNeed = 64 - uiHave;
        if (uiNumBytes < uiNeed)
        {
            std::memcpy(m_aubBlock + uiHave, pubData, uiNumBytes);
            return;
        }
        std::memcpy(m_aubBlock + uiHave, pubData, uiNeed);
        byteReverse(m_aubBlock, 16);
        // The block is copied into real words rather than cast, which keeps alignment and aliasing
        // rules on any host.
        uint32_t aBlock[16];
        std::memcpy(aBlock, m_aubBlock, 64);
        MD5Transform(m_aState, aBlock);
        pubData += uiNeed;
        uiNumBytes -= uiNeed;
        uiHave = 0;
    }
    while (uiNumBytes >= 64)
    {
        std::memcpy(m_aubBlock, pubData, 64);
        byteReverse(m_aubBlock, 16);
        uint32_t aBlock[16];
        std::memcpy(aBlock, m_aubBlock, 64);
        MD5Transform(m_aState, aBlock);
        pubData += 64;
        uiNumBytes -= 64;
    }
    // Fewer than 64 bytes are left and the block is empty by now, so they go to its start. The bit
    // count set above already includes them.
    if (uiNumBytes) std::memcpy(m_aubBlock, pubData, uiNumBytes);
}

void KRODigitalSignature::MD5Final(unsigned char aubDigest[16])
{
    uint32_t uiHave = (m_aBitCount[0] >> 3) & 0x3f;
    // There is room for the pad byte in every case, since a full block is transformed at once and
    // at most 63 bytes wait.
    m_aubBlock[uiHave++] = 0x80;
    uint32_t aBlock[16];
    // The last 8 bytes of the final block belong to the bit count. With 55 bytes waiting the pad
    // brings the fill to 56 and one block is enough; with 56 it reaches 57, so this block is
    // zero-filled and transformed and the count goes into another.
    if (uiHave > 56)
    {
        std::memset(m_aubBlock + uiHave, 0, 64 - uiHave);
        byteReverse(m_aubBlock, 16);
        std::memcpy(aBlock, m_aubBlock, 64);
        MD5Transform(m_aState, aBlock);
        uiHave = 0;
    }
    std::memset(m_aubBlock + uiHave, 0, 56 - uiHave);
    // Only the 14 data words are reversed. The two count words are stored below as host integers,
    // the form MD5Transform takes, low word first.
    byteReverse(m_aubBlock, 14);
    std::memcpy(aBlock, m_aubBlock, 56);
    aBlock[14] = m_aBitCount[0];
    aBlock[15] = m_aBitCount[1];
    MD5Transform(m_aState, aBlock);
    unsigned char aubState[16];
    std::memcpy(aubState, m_aState, 16);
    // The same swap turns host words back into low-byte-first digest bytes.
    byteReverse(aubState, 4);
    std::memcpy(aubDigest, aubState, 16);
    // Wipe the state; the initialised flag stays.
    std::memset(m_aState, 0, sizeof(m_aState));
    std::memset(m_aBitCount, 0, sizeof(m_aBitCount));
    std::memset(m_aubBlock, 0, sizeof(m_aubBlock));
}

const char* KRODigitalSignature::MD5FinalToString()
{
    unsigned char aubDigest[16];
    MD5Final(aubDigest);
    static const char s_aHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i)
    {
        // The high half of the byte comes first, so 0x3c gives "3C". The result lies in the
        // object's own buffer and is overwritten by the next digest.
        m_szText[2 * i] = s_aHex[aubDigest[i] >> 4];
        m_szText[2 * i + 1] = s_aHex[aubDigest[i] & 0x0f];
    }
    m_szText[32] = '\0';
    return m_szText;
}

namespace {

inline uint32_t KRMd5Rotate(uint32_t x, int n)
{
    // n must lie between 1 and 31, as a shift by 32 is undefined; the steps use 4 to 23. Rotating
    // 0x80000001 by 4 gives 0x00000018.
    return (x << n) | (x >> (32 - n));
}

} // namespace

// Takes the bit of y where x is set and of z elsewhere: 1100, 1010 and 0101 give 1001.
#define KR_MD5_F(x, y, z) (((x) & (y)) | (~(x) & (z)))
// Here z selects, taking x where it is set and y elsewhere: the same three values give 1110.
#define KR_MD5_G(x, y, z) (((x) & (z)) | ((y) & ~(z)))
#define KR_MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define KR_MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Sums wrap modulo 2^32, which the algorithm relies on. Only the first register changes, and it
// takes in the other three.
#define KR_MD5_STEP(f, a, b, c, d, x, t, s) ((a) = (b) + KRMd5Rotate((a) + f((b), (c), (d)) + (x) + (t), (s)))

void KRODigitalSignature::MD5Transform(uint32_t aState[4], const uint32_t x[16])
{
    // Works on copies, because the incoming state is needed again at the end. The registers change
    // places from step to step, so after four steps each has been replaced once.
    uint32_t a = aState[0], b = aState[1], c = aState[2], d = aState[3];

    KR_MD5_STEP(KR_MD5_F, a, b, c, d, x[0], 0xd76aa478u, 7);
    KR_MD5_STEP(KR_MD5_F, d, a, b, c, x[1], 0xe8c7b756u, 12);
    KR_MD5_STEP(KR_MD5_F, c, d, a, b, x[2], 0x242070dbu, 17);
    KR_MD5_STEP(KR_MD5_F, b, c, d, a, x[3], 0xc1bdceeeu, 22);
    KR_MD5_STEP(KR_MD5_F, a, b, c, d, x[4], 0xf57c0fafu, 7);
    KR_MD5_STEP(KR_MD5_F, d, a, b, c, x[5], 0x4787c62au, 12);
    KR_MD5_STEP(KR_MD5_F, c, d, a, b, x[6], 0xa8304613u, 17);
    KR_MD5_STEP(KR_MD5_F, b, c, d, a, x[7], 0xfd469501u, 22);
    KR_MD5_STEP(KR_MD5_F, a, b, c, d, x[8], 0x698098d8u, 7);
    KR_MD5_STEP(KR_MD5_F, d, a, b, c, x[9], 0x8b44f7afu, 12);
    KR_MD5_STEP(KR_MD5_F, c, d, a, b, x[10], 0xffff5bb1u, 17);
    KR_MD5_STEP(KR_MD5_F, b, c, d, a, x[11], 0x895cd7beu, 22);
    KR_MD5_STEP(KR_MD5_F, a, b, c, d, x[12], 0x6b901122u, 7);
    KR_MD5_STEP(KR_MD5_F, d, a, b, c, x[13], 0xfd987193u, 12);
    KR_MD5_STEP(KR_MD5_F, c, d, a, b, x[14], 0xa679438eu, 17);
    KR_MD5_STEP(KR_MD5_F, b, c, d, a, x[15], 0x49b40821u, 22);

    // The word order differs by round: step k, from 0, takes word (5k + 1) mod 16 here, (3k + 5)
    // mod 16 in the third round and 7k mod 16 in the fourth. Each round thus uses all sixteen
    // words once.
    KR_MD5_STEP(KR_MD5_G, a, b, c, d, x[1], 0xf61e2562u, 5);
    KR_MD5_STEP(KR_MD5_G, d, a, b, c, x[6], 0xc040b340u, 9);
    KR_MD5_STEP(KR_MD5_G, c, d, a, b, x[11], 0x265e5a51u, 14);
    KR_MD5_STEP(KR_MD5_G, b, c, d, a, x[0], 0xe9b6c7aau, 20);
    KR_MD5_STEP(KR_MD5_G, a, b, c, d, x[5], 0xd62f105du, 5);
    KR_MD5_STEP(KR_MD5_G, d, a, b, c, x[10], 0x02441453u, 9);
    KR_MD5_STEP(KR_MD5_G, c, d, a, b, x[15], 0xd8a1e681u, 14);
    KR_MD5_STEP(KR_MD5_G, b, c, d, a, x[4], 0xe7d3fbc8u, 20);
    KR_MD5_STEP(KR_MD5_G, a, b, c, d, x[9], 0x21e1cde6u, 5);
    KR_MD5_STEP(KR_MD5_G, d, a, b, c, x[14], 0xc33707d6u, 9);
    KR_MD5_STEP(KR_MD5_G, c, d, a, b, x[3], 0xf4d50d87u, 14);
    KR_MD5_STEP(KR_MD5_G, b, c, d, a, x[8], 0x455a14edu, 20);
    KR_MD5_STEP(KR_MD5_G, a, b, c, d, x[13], 0xa9e3e905u, 5);
    KR_MD5_STEP(KR_MD5_G, d, a, b, c, x[2], 0xfcefa3f8u, 9);
    KR_MD5_STEP(KR_MD5_G, c, d, a, b, x[7], 0x676f02d9u, 14);
    KR_MD5_STEP(KR_MD5_G, b, c, d, a, x[12], 0x8d2a4c8au, 20);

    KR_MD5_STEP(KR_MD5_H, a, b, c, d, x[5], 0xfffa3942u, 4);
    KR_MD5_STEP(KR_MD5_H, d, a, b, c, x[8], 0x8771f681u, 11);
    KR_MD5_STEP(KR_MD5_H, c, d, a, b, x[11], 0x6d9d6122u, 16);
    KR_MD5_STEP(KR_MD5_H, b, c, d, a, x[14], 0xfde5380cu, 23);
    KR_MD5_STEP(KR_MD5_H, a, b, c, d, x[1], 0xa4beea44u, 4);
    KR_MD5_STEP(KR_MD5_H, d, a, b, c, x[4], 0x4bdecfa9u, 11);
    KR_MD5_STEP(KR_MD5_H, c, d, a, b, x[7], 0xf6bb4b60u, 16);
    KR_MD5_STEP(KR_MD5_H, b, c, d, a, x[10], 0xbebfbc70u, 23);
    KR_MD5_STEP(KR_MD5_H, a, b, c, d, x[13], 0x289b7ec6u, 4);
    KR_MD5_STEP(KR_MD5_H, d, a, b, c, x[0], 0xeaa127fau, 11);
    KR_MD5_STEP(KR_MD5_H, c, d, a, b, x[3], 0xd4ef3085u, 16);
    KR_MD5_STEP(KR_MD5_H, b, c, d, a, x[6], 0x04881d05u, 23);
    KR_MD5_STEP(KR_MD5_H, a, b, c, d, x[9], 0xd9d4d039u, 4);
    KR_MD5_STEP(KR_MD5_H, d, a, b, c, x[12], 0xe6db99e5u, 11);
    KR_MD5_STEP(KR_MD5_H, c, d, a, b, x[15], 0x1fa27cf8u, 16);
    KR_MD5_STEP(KR_MD5_H, b, c, d, a, x[2], 0xc4ac5665u, 23);

    KR_MD5_STEP(KR_MD5_I, a, b, c, d, x[0], 0xf4292244u, 6);
    KR_MD5_STEP(KR_MD5_I, d, a, b, c, x[7], 0x432aff97u, 10);
    KR_MD5_STEP(KR_MD5_I, c, d, a, b, x[14], 0xab9423a7u, 15);
    KR_MD5_STEP(KR_MD5_I, b, c, d, a, x[5], 0xfc93a039u, 21);
    KR_MD5_STEP(KR_MD5_I, a, b, c, d, x[12], 0x655b59c3u, 6);
    KR_MD5_STEP(KR_MD5_I, d, a, b, c, x[3], 0x8f0ccc92u, 10);
    KR_MD5_STEP(KR_MD5_I, c, d, a, b, x[10], 0xffeff47du, 15);
    KR_MD5_STEP(KR_MD5_I, b, c, d, a, x[1], 0x85845dd1u, 21);
    KR_MD5_STEP(KR_MD5_I, a, b, c, d, x[8], 0x6fa87e4fu, 6);
    KR_MD5_STEP(KR_MD5_I, d, a, b, c, x[15], 0xfe2ce6e0u, 10);
    KR_MD5_STEP(KR_MD5_I, c, d, a, b, x[6], 0xa3014314u, 15);
    KR_MD5_STEP(KR_MD5_I, b, c, d, a, x[13], 0x4e0811a1u, 21);
    KR_MD5_STEP(KR_MD5_I, a, b, c, d, x[4], 0xf7537e82u, 6);
    KR_MD5_STEP(KR_MD5_I, d, a, b, c, x[11], 0xbd3af235u, 10);
    KR_MD5_STEP(KR_MD5_I, c, d, a, b, x[2], 0x2ad7d2bbu, 15);
    KR_MD5_STEP(KR_MD5_I, b, c, d, a, x[9], 0xeb86d391u, 21);

    // Adding the incoming state chains this block to those before it and keeps the steps from
    // simply being run backwards.
    aState[0] += a;
    aState[1] += b;
    aState[2] += c;
    aState[3] += d;
}

#undef KR_MD5_F
#undef KR_MD5_G
#undef KR_MD5_H
#undef KR_MD5_I
#undef KR_MD5_STEP
