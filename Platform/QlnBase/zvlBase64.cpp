/*
 * Packs three bytes at a time into a 24-bit group and cuts it into four 6-bit alphabet indices;
 * one or two leftover bytes get a padded group of their own.
 */
#include "zvlBase64.h"

namespace zvl {

std::string Base64::encode(const unsigned char* data, size_t size)
{
    static const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    if (!data || size == 0) return text;
    // Rounds up to whole groups, so 4 bytes reserve 8 characters.
    text.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3)
    {
        const unsigned int group = (static_cast<unsigned int>(data[i]) << 16) |
                                   (static_cast<unsigned int>(data[i + 1]) << 8) | data[i + 2];
        text += kBase64Alphabet[(group >> 18) & 63];
        text += kBase64Alphabet[(group >> 12) & 63];
        text += kBase64Alphabet[(group >> 6) & 63];
        text += kBase64Alphabet[group & 63];
    }
    const size_t rest = size - i;
    if (rest > 0)
    {
        // The absent low bytes count as zero: the single byte 0x4D gives indices 19 and 16, hence
        // "TQ==".
        unsigned int group = static_cast<unsigned int>(data[i]) << 16;
        if (rest == 2) group |= static_cast<unsigned int>(data[i + 1]) << 8;
        text += kBase64Alphabet[(group >> 18) & 63];
        text += kBase64Alphabet[(group >> 12) & 63];
        text += rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

} // namespace zvl
