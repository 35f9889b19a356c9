/*
 * Derives an entry's keys from password and salt, then decrypts and authenticates its data piece
 * by piece. The key store answers from its map or runs the PBKDF2 below, which builds HMAC on the
 * local SHA-1; the decryptor sets up OpenSSL's AES and HMAC with the resulting keys. Decrypt calls
 * must follow the order of the data, since the HMAC and the block counter both run on from one
 * call to the next. Authenticates ends the HMAC and so comes after the last of them.
 */
#include "ZipAes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The hashing of the key derivation is left out of a fuzzing build's
// coverage tracing: a fuzzer learns nothing from SHA-1's rounds, and
// tracing each of their comparisons made one derivation cost 0.18 s, so
// an encrypted archive of 60 entries took 11 s a run.
#if defined(__clang__)
#define ZIP_AES_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define ZIP_AES_UNTRACED
#endif

// SHA-1 for PBKDF2: the derivation hashes 8,000 64-byte blocks per key, and
// libcrypto's PBKDF2 allocates a context for every HMAC round (2,000
// allocations a key), which costs more than the hashing where the allocator
// is slow (a sanitizer's). This one keeps its state in place.
struct ZipAesSha1
{
    uint32_t h[5];

    // Must run before the first Compress, as h has no initial value.
    void Reset()
    {
        h[0] = 0x67452301u;
        h[1] = 0xEFCDAB89u;
        h[2] = 0x98BADCFEu;
        h[3] = 0x10325476u;
        h[4] = 0xC3D2E1F0u;
    }

    // Holds for n from 1 to 31; 0 would shift by 32, which is undefined. The callers pass 1, 5 and
    // 30.
    static uint32_t Rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

    // Absorbs exactly 64 bytes into h. No length is counted here, so whoever writes the final
    // padding must know the total.
    ZIP_AES_UNTRACED void Compress(const unsigned char* pBlock)
    {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = (uint32_t(pBlock[4 * i]) << 24) | (uint32_t(pBlock[4 * i + 1]) << 16) |
                   (uint32_t(pBlock[4 * i + 2]) << 8) | uint32_t(pBlock[4 * i + 3]);
        for (int i = 16; i < 80; ++i) w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        // One loop per quarter: no round asks which quarter it is in.
        const auto round = [&](uint32_t f, uint32_t k, uint32_t wi) {
            // Computed before the shifts below, because it needs the old a and e.
            const uint32_t t = Rotate(a, 5) + f + e + k + wi;
            e = d;
            d = c;
            c = Rotate(b, 30);
            b = a;
            a = t;
        };
        for (int i = 0; i < 20; ++i) round((b & c) | (~b & d), 0x5A827999u, w[i]);
        for (int i = 20; i < 40; ++i) round(b ^ c ^ d, 0x6ED9EBA1u, w[i]);
        for (int i = 40; i < 60; ++i) round((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, w[i]);
        for (int i = 60; i < 80; ++i) round(b ^ c ^ d, 0xCA62C1D6u, w[i]);
        // Adding to the old state, not replacing it, chains this block to those before it.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }

    // The digest of the message that the state has absorbed (uPrefix bytes,
    // whole blocks) followed by uCount more bytes (at most 55).
    ZIP_AES_UNTRACED void Finish(const unsigned char* pData, size_t uCount, size_t uPrefix,
                                 unsigned char* pDigest) const
    {
        // 55 bytes is the limit because the 0x80 marker and the 8-byte length must fit too: 55 + 1
        // + 8 = 64. The zeros between them are the padding SHA-1 asks for.
        unsigned char aubBlock[64] = {};
        std::memcpy(aubBlock, pData, uCount);
        aubBlock[uCount] = 0x80;
        // The length covers the prefix as well: a 20-byte digest after a 64-byte pad gives (64 +
        // 20) * 8 = 672 bits.
        const uint64_t ullBits = (uPrefix + uCount) * 8;
        for (int i = 0; i < 8; ++i) aubBlock[63 - i] = static_cast<unsigned char>(ullBits >> (8 * i));
        // Working on a copy leaves this state at its prefix, so it can be finished again in every
        // round. The input was copied to the block before, so pDigest may be the same buffer as
        // pData.
        ZipAesSha1 state = *this;
        state.Compress(aubBlock);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j) pDigest[4 * i + j] = static_cast<unsigned char>(state.h[i] >> (24 - 8 * j));
    }
};

// PBKDF2 with HMAC-SHA1 (RFC 8018), for a salt of at most 16 bytes.
ZIP_AES_UNTRACED void ZipAesPbkdf2Sha1(const std::string& sPassword, const unsigned char* pSalt, size_t uSaltBytes,
                                       int iRounds, unsigned char* pOut, size_t uOutBytes)
{
    // HMAC wants a key of one block: shorter passwords are filled up with zeros, longer ones
    // replaced by their 20-byte digest and zeros.
    unsigned char aubKey[64] = {};
    if (sPassword.size() > 64)
    {
        // A long password is hashed first; its blocks are absorbed whole.
        ZipAesSha1 sha;
        sha.Reset();
        size_t uDone = 0;
        for (; sPassword.size() - uDone >= 64; uDone += 64)
            sha.Compress(reinterpret_cast<const unsigned char*>(sPassword.data()) + uDone);
        unsigned char aubTail[128] = {};
        const size_t uTail = sPassword.size() - uDone;
        std::memcpy(aubTail, sPassword.data() + uDone, uTail);
        aubTail[uTail] = 0x80;
        // The marker and length take 9 bytes. A password of 119 bytes leaves a tail of 55, which
        // fits one block; 120 bytes leave 56, which need two.
        const size_t uTailBlocks = uTail + 9 <= 64 ? 1 : 2;
        const uint64_t ullBits = sPassword.size() * 8;
        for (int i = 0; i < 8; ++i) aubTail[64 * uTailBlocks - 1 - i] = static_cast<unsigned char>(ullBits >> (8 * i));
        for (size_t b = 0; b < uTailBlocks; ++b) sha.Compress(aubTail + 64 * b);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j) aubKey[4 * i + j] = static_cast<unsigned char>(sha.h[i] >> (24 - 8 * j));
        OPENSSL_cleanse(aubTail, sizeof(aubTail));
    }
    else
    {
        std::memcpy(aubKey, sPassword.data(), sPassword.size());
    }
    ZipAesSha1 inner, outer;
    inner.Reset();
    outer.Reset();
    unsigned char aubPad[64];
    // The two pad blocks depend on the key alone, so they are absorbed once here. Each HMAC below
    // then costs two Compress calls instead of four.
    for (int i = 0; i < 64; ++i) aubPad[i] = aubKey[i] ^ 0x36;
    inner.Compress(aubPad);
    for (int i = 0; i < 64; ++i) aubPad[i] = aubKey[i] ^ 0x5C;
    outer.Compress(aubPad);
    // Each pass yields 20 bytes, and the last is cut to what is still wanted: 66 bytes come as 20,
    // 20, 20 and 6. The block number starts at 1 and follows the salt in big-endian order.
    for (uint32_t uiBlock = 1; uOutBytes > 0; ++uiBlock)
    {
        unsigned char aubSalt[16 + 4];
        std::memcpy(aubSalt, pSalt, uSaltBytes);
        for (int i = 0; i < 4; ++i) aubSalt[uSaltBytes + i] = static_cast<unsigned char>(uiBlock >> (24 - 8 * i));
        unsigned char aubU[20], aubT[20];
        inner.Finish(aubSalt, uSaltBytes + 4, 64, aubU);
        outer.Finish(aubU, 20, 64, aubU);
        std::memcpy(aubT, aubU, 20);
        // Starts at 1 because the HMAC over the salt was the first round. Each round hashes the
        // previous result, and the output is the XOR of them all.
        for (int r = 1; r < iRounds; ++r)
        {
            inner.Finish(aubU, 20, 64, aubU);
            outer.Finish(aubU, 20, 64, aubU);
            for (int i = 0; i < 20; ++i) aubT[i] ^= aubU[i];
        }
        const size_t uTake = std::min<size_t>(uOutBytes, 20);
        std::memcpy(pOut, aubT, uTake);
        pOut += uTake;
        uOutBytes -= uTake;
        OPENSSL_cleanse(aubU, sizeof(aubU));
        OPENSSL_cleanse(aubT, sizeof(aubT));
    }
    // OPENSSL_cleanse is used because a memset of buffers about to go out of scope may be
    // optimised away.
    OPENSSL_cleanse(aubKey, sizeof(aubKey));
    OPENSSL_cleanse(aubPad, sizeof(aubPad));
    OPENSSL_cleanse(&inner, sizeof(inner));
    OPENSSL_cleanse(&outer, sizeof(outer));
}

} // namespace

// The store keeps ownership of the result: the pointer holds until Clear, a call with another
// password or the store's end. A key length other than 16, 24 or 32 gives null.
const CZipAesKeys* CZipAesKeyStore::Get(const std::string& sPassword, const unsigned char* pSalt, int iKeyBytes)
{
    if (iKeyBytes != 16 && iKeyBytes != 24 && iKeyBytes != 32) return nullptr;
    // The map is keyed by salt alone, so keys of another password must go first.
    if (sPassword != m_sPassword)
    {
        Clear();
        m_sPassword = sPassword;
    }
    // The explicit length keeps zero bytes in the salt. Salts of 8, 12 and 16 bytes also keep the
    // key sizes apart in the map.
    const std::string sSalt(reinterpret_cast<const char*>(pSalt), static_cast<size_t>(iKeyBytes / 2));
    const auto found = m_keys.find(sSalt);
    if (found != m_keys.end()) return found->second.get();
    // Encryption key, authentication key and the 2-byte password verifier,
    // in this order.
    unsigned char aubDerived[2 * 32 + 2];
    // For 16-byte keys this is 34: bytes 0 to 15 encrypt, 16 to 31 authenticate, 32 and 33 verify.
    const int iDerivedBytes = 2 * iKeyBytes + 2;
    ZipAesPbkdf2Sha1(sPassword, pSalt, static_cast<size_t>(iKeyBytes / 2), 1000, aubDerived,
                     static_cast<size_t>(iDerivedBytes));
    std::unique_ptr<CZipAesKeys> pKeys(new CZipAesKeys());
    std::memcpy(pKeys->aubEncrypt, aubDerived, static_cast<size_t>(iKeyBytes));
    std::memcpy(pKeys->aubAuthenticate, aubDerived + iKeyBytes, static_cast<size_t>(iKeyBytes));
    std::memcpy(pKeys->aubVerifier, aubDerived + 2 * iKeyBytes, 2);
    pKeys->iKeyBytes = iKeyBytes;
    OPENSSL_cleanse(aubDerived, sizeof(aubDerived));
    // The map holds pointers, so keys handed out earlier stay in place as it grows.
    return (m_keys[sSalt] = std::move(pKeys)).get();
}

void CZipAesKeyStore::Clear()
{
    // Wiping comes before clear(), which frees the memory.
    for (auto& entry : m_keys) OPENSSL_cleanse(entry.second.get(), sizeof(CZipAesKeys));
    m_keys.clear();
    if (!m_sPassword.empty()) OPENSSL_cleanse(&m_sPassword[0], m_sPassword.size());
    m_sPassword.clear();
}

struct CZipAesDecryptor::Impl
{
    EVP_CIPHER_CTX* pCipher = nullptr;
    EVP_MAC* pMac = nullptr;
    EVP_MAC_CTX* pMacContext = nullptr;
    // The counter of the next block, and what is left of the current
    // block's key stream.
    unsigned long long ullNextBlock = 1;
    // Room for 256 blocks, 4096 bytes. Used equal to held means empty, as at the start, so the
    // first Decrypt refills.
    unsigned char aubStream[16 * 256];
    size_t uStreamUsed = 0;
    size_t uStreamBytes = 0;

    // Key stream for the next blocks (at most 256): the counters, little-
    // endian, encrypted.
    bool Refill(size_t uBlocks)
    {
        unsigned char aubCounters[sizeof(aubStream)];
        std::memset(aubCounters, 0, uBlocks * 16);
        for (size_t b = 0; b < uBlocks; ++b)
        {
            // Only the low 8 bytes are written; the memset left the upper 8 at zero. Counter 258
            // becomes 02 01 00 and so on.
            unsigned long long ull = ullNextBlock++;
            for (int i = 0; i < 8; ++i, ull >>= 8) aubCounters[16 * b + static_cast<size_t>(i)] = ull & 0xFF;
        }
        int iOut = 0;
        // Encrypting the counters in ECB mode makes the key stream. OpenSSL's own counter mode
        // counts big-endian and would not match.
        if (EVP_EncryptUpdate(pCipher, aubStream, &iOut, aubCounters, static_cast<int>(uBlocks * 16)) != 1)
            return false;
        uStreamBytes = static_cast<size_t>(iOut);
        uStreamUsed = 0;
        return uStreamBytes == uBlocks * 16;
    }
};

CZipAesDecryptor::CZipAesDecryptor(const CZipAesKeys& keys) : m_pImpl(new Impl())
{
    const EVP_CIPHER* pAes = keys.iKeyBytes == 16   ? EVP_aes_128_ecb()
                             : keys.iKeyBytes == 24 ? EVP_aes_192_ecb()
                                                    : EVP_aes_256_ecb();
    m_pImpl->pCipher = EVP_CIPHER_CTX_new();
    m_pImpl->pMac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    m_pImpl->pMacContext = m_pImpl->pMac ? EVP_MAC_CTX_new(m_pImpl->pMac) : nullptr;
    // A writable array, since the parameter takes a non-const pointer; the size 0 below makes
    // OpenSSL measure the string.
    char szDigest[] = "SHA1";
    const OSSL_PARAM aParams[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, szDigest, 0),
                                  OSSL_PARAM_construct_end()};
    // The chain stops at the first failure, so nothing is initialised on a null context. Failure
    // is reported through IsReady, not thrown.
    m_bReady = m_pImpl->pCipher && m_pImpl->pMacContext &&
               EVP_EncryptInit_ex(m_pImpl->pCipher, pAes, nullptr, keys.aubEncrypt, nullptr) == 1 &&
               EVP_CIPHER_CTX_set_padding(m_pImpl->pCipher, 0) == 1 &&
               EVP_MAC_init(m_pImpl->pMacContext, keys.aubAuthenticate, static_cast<size_t>(keys.iKeyBytes),
                            aParams) == 1;
}

CZipAesDecryptor::~CZipAesDecryptor()
{
    OPENSSL_cleanse(m_pImpl->aubStream, sizeof(m_pImpl->aubStream));
    // These accept null, so a decryptor that was only partly set up is released the same way.
    EVP_MAC_CTX_free(m_pImpl->pMacContext);
    EVP_MAC_free(m_pImpl->pMac);
    EVP_CIPHER_CTX_free(m_pImpl->pCipher);
}

// Pieces may have any length, as unused key stream carries over to the next call. After a false
// return the buffer may be partly decrypted.
bool CZipAesDecryptor::Decrypt(unsigned char* pData, size_t uCount)
{
    if (!m_bReady) return false;
    // The code covers the encrypted bytes, so this must precede the XOR that overwrites them.
    if (uCount > 0 && EVP_MAC_update(m_pImpl->pMacContext, pData, uCount) != 1) return false;
    Impl& impl = *m_pImpl;
    for (size_t uDone = 0; uDone < uCount;)
    {
        if (impl.uStreamUsed == impl.uStreamBytes)
        {
            // Rounded up to whole blocks and capped at the buffer: 20 bytes ask for 2 blocks,
            // leaving 12 bytes of stream for the next call.
            const size_t uBlocks = std::min<size_t>((uCount - uDone + 15) / 16, sizeof(impl.aubStream) / 16);
            if (!impl.Refill(uBlocks)) return false;
        }
        const size_t uStep = std::min(uCount - uDone, impl.uStreamBytes - impl.uStreamUsed);
        for (size_t i = 0; i < uStep; ++i) pData[uDone + i] ^= impl.aubStream[impl.uStreamUsed + i];
        impl.uStreamUsed += uStep;
        uDone += uStep;
    }
    return true;
}

// Finalises the HMAC, so it is meant for one call after all the data; until it returns true, the
// decrypted bytes are unconfirmed.
bool CZipAesDecryptor::Authenticates(const unsigned char* pCode)
{
    if (!m_bReady) return false;
    unsigned char aubMac[EVP_MAX_MD_SIZE];
    size_t uMacBytes = 0;
    if (EVP_MAC_final(m_pImpl->pMacContext, aubMac, &uMacBytes, sizeof(aubMac)) != 1 || uMacBytes < 10) return false;
    // HMAC-SHA1 gives 20 bytes, of which the first 10 count. CRYPTO_memcmp takes the same time
    // wherever the bytes differ.
    return CRYPTO_memcmp(aubMac, pCode, 10) == 0;
}
