/*
 * Checks the character buffer CharArray and the size-bounded string functions of System. CharArray
 * must keep a zero byte after its last character through edits and moves, without counting it in
 * size(), so that ptr() reads as a C string. The System copies are judged by both result and
 * destination: one that does not fit returns false and leaves the buffer as it was, while
 * formatted printing keeps what fits and returns a negative value.
 */
#include "zvlCharArray.h"
#include "zvlSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

TEST(CharArray, KeepsTerminatorThroughEdits)
{
    zvl::CharArray a;
    EXPECT_EQ(0u, a.size());
    EXPECT_STREQ("", a.ptr());
    a.push_back('a');
    a.push_back('b');
    EXPECT_EQ(2u, a.size());
    EXPECT_STREQ("ab", a.ptr());

    a.resize(5);
    EXPECT_EQ(5u, a.size());
    // Six bytes are compared because a C string comparison would stop after "ab": this covers the
    // three added zeros and the terminator at index 5.
    EXPECT_EQ(std::string("ab\0\0\0", 6), std::string(a.ptr(), 6));
    a.resize(1);
    EXPECT_STREQ("a", a.ptr());
    a[0] = 'z';
    EXPECT_STREQ("z", a.ptr());

    EXPECT_STREQ("xxx", zvl::CharArray(3, 'x').ptr());
    EXPECT_EQ(3u, zvl::CharArray(3, 'x').size());
    EXPECT_EQ(0u, zvl::CharArray(nullptr).size());
    EXPECT_STREQ("hey", zvl::CharArray("hey").ptr());
}

// Pins a mended fault: a moved-from array lost its terminator, so size() and ptr() read out of range.
TEST(CharArray, MovedFromArrayKeepsItsTerminator)
{
    zvl::CharArray a("abc");
    zvl::CharArray b(std::move(a));
    EXPECT_STREQ("abc", b.ptr());
    EXPECT_EQ(0u, a.size());   // no assertion: the terminator is still there
    EXPECT_STREQ("", a.ptr());
    a.push_back('x');
    EXPECT_STREQ("x", a.ptr());

    zvl::CharArray c("de");
    // What b holds afterwards is left open, its old text or nothing; the last check asks just that
    // size() agrees with the place of the terminator.
    c = std::move(b);
    EXPECT_STREQ("abc", c.ptr());
    EXPECT_EQ(b.size(), zvl::System::strlen(b.ptr()));   // still a terminated buffer
}

TEST(CharArray, IndexMisuseAsserts)
{
    zvl::CharArray a("ab");
    // The const reference selects the const operator[], so both overloads are tested. Index 2 is
    // where the terminator sits and counts as out of range.
    const zvl::CharArray& c = a;
    EXPECT_EQ('b', c[1]);
    EXPECT_THROW(a[2], std::logic_error);
    EXPECT_THROW(c[2], std::logic_error);
}

TEST(System, Sprintf)
{
    struct Case { const char* text; int rc; const char* held; };
    // Four bytes hold three characters and the terminator, so "abc" gives 3. "abcd" gives -1 with
    // "abc" kept, where C's snprintf would return 4.
    const Case cases[] = {{"abc", 3, "abc"}, {"abcd", -1, "abc"}, {"abcdefgh", -1, "abc"}, {"", 0, ""}};
    for (const Case& c : cases)
    {
        char buf[4] = {'q', 'q', 'q', 'q'};
        EXPECT_EQ(c.rc, zvl::System::sprintf(buf, sizeof(buf), "%s", c.text)) << c.text;
        EXPECT_STREQ(c.held, buf) << c.text;
    }
    char buf[4] = {'q', 'q', 'q', 'q'};
    EXPECT_EQ(-1, zvl::System::sprintf(nullptr, 4, "x"));
    EXPECT_EQ(-1, zvl::System::sprintf(buf, 0, "x"));
    // With size 0 not even a terminator may be written.
    EXPECT_EQ('q', buf[0]);
    EXPECT_EQ(2, zvl::System::sprintf(buf, sizeof(buf), "%d", 42));
}

TEST(System, Swprintf)
{
    wchar_t buf[4];
    EXPECT_EQ(3, zvl::System::swprintf(buf, 4, L"%ls", L"abc"));
    EXPECT_STREQ(L"abc", buf);
    EXPECT_LT(zvl::System::swprintf(buf, 4, L"%ls", L"abcd"), 0);
    EXPECT_EQ(L'\0', buf[3]);
    EXPECT_EQ(-1, zvl::System::swprintf(buf, 0, L"x"));
    EXPECT_EQ(-1, zvl::System::swprintf(buf, 4, nullptr));
}

TEST(System, BoundedCopies)
{
    char buf[6] = "ab";
    // "ab", "cde" and the terminator fill the six bytes exactly; "cdef" needs seven and is refused
    // whole, with no part appended.
    EXPECT_TRUE(zvl::System::strcat(buf, sizeof(buf), "cde"));
    EXPECT_STREQ("abcde", buf);
    std::strcpy(buf, "ab");
    EXPECT_FALSE(zvl::System::strcat(buf, sizeof(buf), "cdef"));
    EXPECT_STREQ("ab", buf);
    EXPECT_FALSE(zvl::System::strcat(nullptr, 6, "x"));
    // Pins a mended fault: a destination without terminator is never scanned past its size.
    char full[3] = {'a', 'b', 'c'};
    EXPECT_FALSE(zvl::System::strcat(full, sizeof(full), ""));

    char dst[4] = "zz";
    EXPECT_TRUE(zvl::System::strcpy(dst, sizeof(dst), "abc"));
    EXPECT_STREQ("abc", dst);
    EXPECT_FALSE(zvl::System::strcpy(dst, sizeof(dst), "abcd"));
    EXPECT_STREQ("abc", dst);
    EXPECT_FALSE(zvl::System::strcpy(dst, 0, ""));

    char m[4] = "xyz";
    EXPECT_FALSE(zvl::System::memcpy(m, 2, "abc", 3));
    EXPECT_STREQ("xyz", m);
    EXPECT_TRUE(zvl::System::memcpy(m, 4, "abc", 0));
    EXPECT_STREQ("xyz", m);
    // No terminator is added: two bytes over "xyz" leave the 'z' in place.
    EXPECT_TRUE(zvl::System::memcpy(m, 4, "ab", 2));
    EXPECT_STREQ("abz", m);
    // A zero count succeeds above, yet a zero size or a null source is refused even when nothing
    // would be copied.
    EXPECT_FALSE(zvl::System::memcpy(m, 0, "a", 0));
    EXPECT_FALSE(zvl::System::memcpy(m, 4, nullptr, 0));
}

TEST(System, NullTolerantStringHelpers)
{
    EXPECT_EQ(0u, zvl::System::strlen(nullptr));
    EXPECT_EQ(3u, zvl::System::strlen("abc"));
    // Null sorts before a string, and two nulls are equal.
    EXPECT_EQ(-1, zvl::System::strcmp(nullptr, "a"));
    EXPECT_EQ(1, zvl::System::strcmp("a", nullptr));
    EXPECT_EQ(0, zvl::System::strcmp(nullptr, nullptr));
    EXPECT_EQ(0, zvl::System::strcmp("a", "a"));
    EXPECT_LT(zvl::System::strcmp("a", "b"), 0);
    EXPECT_TRUE(zvl::System::is64Bit());
    EXPECT_FALSE(zvl::System::isBigEndian());
}
