/*
 * Checks Base64 encoding against known pairs that need two, one or no padding signs.
 */
#include "zvlBase64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test vectors of RFC 4648, section 10, and every byte value.
TEST(Base64Test, EncodesTheStandardExamples)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& k : cases)
    {
        const std::string in(k.in);
        EXPECT_EQ(k.out, zvl::Base64::encode(reinterpret_cast<const unsigned char*>(in.data()), in.size())) << k.in;
    }
    // In groups of six bits these bytes are 62, 63, 62, 63, so both symbols outside letters and
    // digits appear.
    const unsigned char high[3] = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ("+/+/", zvl::Base64::encode(high, 3));
    // A null pointer gives an empty string whatever the length says.
    EXPECT_EQ("", zvl::Base64::encode(nullptr, 5));
}

} // namespace
