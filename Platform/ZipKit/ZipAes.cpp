#include "ZipAes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>

const CZipAesKeys* CZipAesKeyStore::Get(const std::string& sPassword, const unsigned char* pSalt, int iKeyBytes)
{
    if (iKeyBytes != 16 && iKeyBytes != 24 && iKeyBytes != 32) return nullptr;
    if (sPassword != m_sPassword)
    {
        Clear();
        m_sPassword = sPassword;
    }
    const std::string sSalt(reinterpret_cast<const char*>(pSalt), static_cast<size_t>(iKeyBytes / 2));
    const auto found = m_keys.find(sSalt);
    if (found != m_keys.end()) return found->second.get();
    // Encryption key, authentication key and the 2-byte password verifier,
    // in this order.
    unsigned char aubDerived[2 * 32 + 2];
    const int iDerivedBytes = 2 * iKeyBytes + 2;
    if (PKCS5_PBKDF2_HMAC(sPassword.data(), static_cast<int>(sPassword.size()), pSalt, iKeyBytes / 2, 1000,
                          EVP_sha1(), iDerivedBytes, aubDerived) != 1)
        return nullptr;
    std::unique_ptr<CZipAesKeys> pKeys(new CZipAesKeys());
    std::memcpy(pKeys->aubEncrypt, aubDerived, static_cast<size_t>(iKeyBytes));
    std::memcpy(pKeys->aubAuthenticate, aubDerived + iKeyBytes, static_cast<size_t>(iKeyBytes));
    std::memcpy(pKeys->aubVerifier, aubDerived + 2 * iKeyBytes, 2);
    pKeys->iKeyBytes = iKeyBytes;
    OPENSSL_cleanse(aubDerived, sizeof(aubDerived));
    return (m_keys[sSalt] = std::move(pKeys)).get();
}

void CZipAesKeyStore::Clear()
{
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
            unsigned long long ull = ullNextBlock++;
            for (int i = 0; i < 8; ++i, ull >>= 8) aubCounters[16 * b + static_cast<size_t>(i)] = ull & 0xFF;
        }
        int iOut = 0;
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
    char szDigest[] = "SHA1";
    const OSSL_PARAM aParams[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, szDigest, 0),
                                  OSSL_PARAM_construct_end()};
    m_bReady = m_pImpl->pCipher && m_pImpl->pMacContext &&
               EVP_EncryptInit_ex(m_pImpl->pCipher, pAes, nullptr, keys.aubEncrypt, nullptr) == 1 &&
               EVP_CIPHER_CTX_set_padding(m_pImpl->pCipher, 0) == 1 &&
               EVP_MAC_init(m_pImpl->pMacContext, keys.aubAuthenticate, static_cast<size_t>(keys.iKeyBytes),
                            aParams) == 1;
}

CZipAesDecryptor::~CZipAesDecryptor()
{
    OPENSSL_cleanse(m_pImpl->aubStream, sizeof(m_pImpl->aubStream));
    EVP_MAC_CTX_free(m_pImpl->pMacContext);
    EVP_MAC_free(m_pImpl->pMac);
    EVP_CIPHER_CTX_free(m_pImpl->pCipher);
}

bool CZipAesDecryptor::Decrypt(unsigned char* pData, size_t uCount)
{
    if (!m_bReady) return false;
    if (uCount > 0 && EVP_MAC_update(m_pImpl->pMacContext, pData, uCount) != 1) return false;
    Impl& impl = *m_pImpl;
    for (size_t uDone = 0; uDone < uCount;)
    {
        if (impl.uStreamUsed == impl.uStreamBytes)
        {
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

bool CZipAesDecryptor::Authenticates(const unsigned char* pCode)
{
    if (!m_bReady) return false;
    unsigned char aubMac[EVP_MAX_MD_SIZE];
    size_t uMacBytes = 0;
    if (EVP_MAC_final(m_pImpl->pMacContext, aubMac, &uMacBytes, sizeof(aubMac)) != 1 || uMacBytes < 10) return false;
    return CRYPTO_memcmp(aubMac, pCode, 10) == 0;
}
