#pragma once

// WinZip AES entries as the kit reads them itself. Every entry carries its
// own salt, from which the password's keys are derived with 1,000 rounds of
// PBKDF2-HMAC-SHA1: by far the dearest step of reading a small entry
// (libzip derives them again at every opening of the entry). The key store
// keeps the keys derived during one opening of an archive, by salt, so an
// entry read again in that opening costs no derivation; it is wiped when the
// archive closes or the password changes.
//
// The data is AES in counter mode with WinZip's counter (a 128-bit
// little-endian number from 1), authenticated by HMAC-SHA1 over the
// encrypted bytes, of which the entry keeps the first 10 bytes after them.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

class CZipAesKeys
{
public:
    // Key bytes of the strengths (1: 128, 2: 192, 3: 256 bits); salts take
    // half as many bytes.
    static int KeyBytesOfStrength(int iStrength) { return iStrength >= 1 && iStrength <= 3 ? 8 + 8 * iStrength : 0; }

    unsigned char aubEncrypt[32];
    unsigned char aubAuthenticate[32];
    unsigned char aubVerifier[2];
    int iKeyBytes = 0;
};

class CZipAesKeyStore
{
public:
    CZipAesKeyStore() = default;
    ~CZipAesKeyStore() { Clear(); }
    CZipAesKeyStore(const CZipAesKeyStore&) = delete;
    CZipAesKeyStore& operator=(const CZipAesKeyStore&) = delete;

    // The keys of the password for the salt (iKeyBytes / 2 bytes), derived
    // on the first ask; null when the derivation fails.
    const CZipAesKeys* Get(const std::string& sPassword, const unsigned char* pSalt, int iKeyBytes);
    // Wipes and forgets every key.
    void Clear();

private:
    std::map<std::string, std::unique_ptr<CZipAesKeys>> m_keys;
    std::string m_sPassword;
};

// Decrypts one entry's data in pieces, in place, authenticating it on the
// way.
class CZipAesDecryptor
{
public:
    explicit CZipAesDecryptor(const CZipAesKeys& keys);
    ~CZipAesDecryptor();
    CZipAesDecryptor(const CZipAesDecryptor&) = delete;
    CZipAesDecryptor& operator=(const CZipAesDecryptor&) = delete;

    // False when the cipher or the authentication could not start.
    bool IsReady() const { return m_bReady; }
    // The next bytes of the data: authenticated as they are, then
    // decrypted in place.
    bool Decrypt(unsigned char* pData, size_t uCount);
    // Whether the 10 bytes that follow the data match what was decrypted.
    bool Authenticates(const unsigned char* pCode);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
    bool m_bReady = false;
};
