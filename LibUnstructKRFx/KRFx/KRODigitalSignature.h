#pragma once

// KRODigitalSignature: the MD5 digest (RFC 1321) behind the integrity digest
// of KRFx archives. GetSignature mixes in the kit's fixed text after the
// data, so a digest of ours cannot be reproduced by hashing the data alone,
// and gives the 16 digest bytes as 32 upper-case hexadecimal digits.

#include <cstdint>

class KRString;

class KRODigitalSignature
{
public:
    // The text mixed into every archive digest after the data; writer and
    // reader must agree on it.
    static const char SIGNATURE_SALT[48];

    KRODigitalSignature() = default;
    virtual ~KRODigitalSignature() = default;
    KRODigitalSignature(const KRODigitalSignature&) = delete;
    KRODigitalSignature& operator=(const KRODigitalSignature&) = delete;

    void Init();
    void UpdateSignature(const unsigned char* pubData, unsigned int uiNumBytes);
    // The text's narrow (ASCII) form, one byte per character.
    void UpdateSignature(const KRString& sText);
    // Adds the fixed text, ends the digest and wipes the state.
    KRString GetSignature();
    KRString CreateSignatureFromString(const KRString& sText);

protected:
    // The MD5 steps, for any host byte order.
    void MD5Init();
    void MD5Update(const unsigned char* pubData, unsigned int uiNumBytes);
    void MD5Final(unsigned char aubDigest[16]);
    // Ends the digest into the text form.
    const char* MD5FinalToString();
    static void MD5Transform(uint32_t aState[4], const uint32_t aBlock[16]);
    // Little-endian words of the block on a big-endian host; nothing on a
    // little-endian one.
    static void byteReverse(unsigned char* pubData, unsigned int uiNumWords);

private:
    bool m_bInitialised = false;
    uint32_t m_aState[4] = {};
    uint32_t m_aBitCount[2] = {};
    unsigned char m_aubBlock[64] = {};
    char m_szText[33] = {};
};
