/*
 * Checks the MD5 digest at two levels: the bare hash against known answers, and the signature,
 * which is the hash of the data followed by a fixed text. A small derived class opens the
 * inherited hash steps, so that a salted result can be compared with a plain hash of the same
 * bytes.
 */
#include "KRFx/KRODigitalSignature.h"

#include "Foundation/KROString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reaches the plain MD5 steps, which the digest object keeps to itself.
class KRPlainMd5 : public KRODigitalSignature
{
public:
    // The text goes in as slices of uPiece bytes, the last one shorter: 80 bytes by 7 make eleven
    // slices and one of 3. uPiece must not be 0, or the loop never advances. Empty text makes no
    // update at all.
    std::string Digest(const std::string& text, size_t uPiece)
    {
        MD5Init();
        for (size_t i = 0; i < text.size(); i += uPiece)
        {
            const size_t uCount = std::min(uPiece, text.size() - i);
            MD5Update(reinterpret_cast<const unsigned char*>(text.data() + i), static_cast<unsigned int>(uCount));
        }
        return MD5FinalToString();
    }
};

// A std::string cannot be built from a null pointer, so a null ShortChar() counts as empty text.
std::string KRSigText(const KRString& s)
{
    return std::string(s.ShortChar() ? s.ShortChar() : "");
}

// The test suite of RFC 1321, fed whole and in pieces that straddle blocks.
TEST(KRODigitalSignatureTest, MatchesRfc1321TestSuite)
{
    const std::pair<std::string, const char*> suite[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    KRPlainMd5 md5;
    for (const auto& entry : suite)
    {
        // MD5 works on blocks of 64 bytes: 7 leaves partly filled blocks between calls, 64 fills
        // them exactly, and 1000 passes each text in one call.
        for (size_t uPiece : {size_t(1), size_t(7), size_t(64), size_t(1000)})
            EXPECT_EQ(md5.Digest(entry.first, uPiece), entry.second) << entry.first << " in pieces of " << uPiece;
    }
}

TEST(KRODigitalSignatureTest, SignatureMixesInFixedTextAfterData)
{
    EXPECT_EQ(std::strlen(KRODigitalSignature::SIGNATURE_SALT), 47u);
    KRODigitalSignature signature;
    // MD5 of "abc" followed by the fixed text, computed independently.
    EXPECT_EQ(KRSigText(signature.CreateSignatureFromString(KRString(L"abc"))), "80D1E089A0F0304D39731B3CB9511F92");
    // Ending a digest wipes the state; the next one starts afresh.
    EXPECT_EQ(KRSigText(signature.CreateSignatureFromString(KRString(L"abc"))), "80D1E089A0F0304D39731B3CB9511F92");
    KRPlainMd5 md5;
    // With no data added, only the fixed text is left to hash.
    EXPECT_EQ(KRSigText(KRODigitalSignature().GetSignature()), md5.Digest(KRODigitalSignature::SIGNATURE_SALT, 64));
    KRODigitalSignature bytes;
    // Bytes and strings feed one running hash: "ab" and then L"c" must give the digest of "abc",
    // with no terminator between them.
    bytes.UpdateSignature(reinterpret_cast<const unsigned char*>("ab"), 2);
    bytes.UpdateSignature(KRString(L"c"));
    EXPECT_EQ(KRSigText(bytes.GetSignature()), "80D1E089A0F0304D39731B3CB9511F92");
}

} // namespace
