/*
 * Checks the holder of an error code and an optional message text. Both are set through static
 * functions that take a pointer to the holder, so a caller without interest in errors can pass
 * null. Plain codes and messages go through different functions, and a plain code set later leaves
 * the text in place. The plain setter refuses the codes for "not set" and for a user-defined
 * message.
 */
#include "Foundation/KROError.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

static_assert(sizeof(KRError::ErrorCode) == 4, "error codes are stored as 32-bit values");

TEST(KRError, CodesKeepTheirStoredValues)
{
    struct Case { KRError::ErrorCode code; int iValue; };
    // The numbers are written out, so inserting or reordering codes in the enum fails here instead
    // of silently changing the meaning of stored values.
    const Case cases[] = {
        { KRError::KR_ERR_NOT_SET, 0 },           { KRError::KR_ERR_ABORTED, 1 },
        { KRError::KR_ERR_USER_DEFINED_MESSAGE, 2 }, { KRError::KR_ERR_INVALID_REQUEST, 3 },
        { KRError::KR_ERR_FILE_NOT_FOUND, 4 },    { KRError::KR_ERR_NO_READ_ACCESS, 5 },
        { KRError::KR_ERR_OPEN_FAILED, 6 },       { KRError::KR_ERR_READ_FAILED, 7 },
        { KRError::KR_ERR_WRONG_FORMAT, 8 },      { KRError::KR_ERR_MISSING_DATA, 9 },
        { KRError::KR_ERR_WRONG_PASSWORD, 10 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(static_cast<int>(c.code), c.iValue);
        // SafeSetError refuses these two codes, so just their numbers are checked.
        if (c.code == KRError::KR_ERR_NOT_SET || c.code == KRError::KR_ERR_USER_DEFINED_MESSAGE) continue;

        // A fresh holder for each code, so the null message cannot be affected by an earlier
        // round.
        KRError error;
        KRError::SafeSetError(&error, c.code);
        EXPECT_EQ(error.GetError(), c.code);
        EXPECT_TRUE(error.GetUserDefinedErrorMessage().IsNull());
    }
}

TEST(KRError, StartsUnsetWithNullMessage)
{
    const KRError error;
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_NOT_SET);
    EXPECT_TRUE(error.GetUserDefinedErrorMessage().IsNull());
}

TEST(KRError, NullHolderIsIgnored)
{
    EXPECT_NO_THROW(KRError::SafeSetError(nullptr, KRError::KR_ERR_READ_FAILED));
    EXPECT_NO_THROW(KRError::SafeSetUserDefinedError(nullptr, KRString(L"ignored")));
}

TEST(KRError, LaterCodeOverwritesButKeepsMessage)
{
    KRError error;
    KRError::SafeSetUserDefinedError(&error, KRString(L"block 'x' is damaged"));
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_USER_DEFINED_MESSAGE);
    // Wrapping the characters in std::wstring compares the text and not an address.
    EXPECT_EQ(std::wstring(~error.GetUserDefinedErrorMessage()), L"block 'x' is damaged");

    KRError::SafeSetError(&error, KRError::KR_ERR_READ_FAILED);
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_READ_FAILED);
    // The old text is still there although the code no longer refers to it, so a reader has to
    // look at the code before using the message.
    EXPECT_EQ(std::wstring(~error.GetUserDefinedErrorMessage()), L"block 'x' is damaged");

    KRError::SafeSetUserDefinedError(&error, KRString(L"second"));
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_USER_DEFINED_MESSAGE);
    EXPECT_EQ(std::wstring(~error.GetUserDefinedErrorMessage()), L"second");
}

TEST(KRError, CopyHoldsCodeAndMessage)
{
    KRError error;
    KRError::SafeSetUserDefinedError(&error, KRString(L"text"));
    // Setting a plain code after the text makes the two fields independent, so a copy that took
    // the message only along with its own code would fail.
    KRError::SafeSetError(&error, KRError::KR_ERR_MISSING_DATA);

    const KRError copy(error);
    EXPECT_EQ(copy.GetError(), KRError::KR_ERR_MISSING_DATA);
    EXPECT_EQ(std::wstring(~copy.GetUserDefinedErrorMessage()), L"text");

    KRError assigned;
    assigned = error;
    EXPECT_EQ(assigned.GetError(), KRError::KR_ERR_MISSING_DATA);
    EXPECT_EQ(std::wstring(~assigned.GetUserDefinedErrorMessage()), L"text");
}

TEST(KRError, RejectsUnsetAndUserDefinedCodes)
{
    KRError error;
    // Sets a valid code first, so the last check can see that the refused one did not replace it.
    KRError::SafeSetError(&error, KRError::KR_ERR_WRONG_FORMAT);
    EXPECT_THROW(KRError::SafeSetError(&error, KRError::KR_ERR_NOT_SET), std::logic_error);
    EXPECT_THROW(KRError::SafeSetError(&error, KRError::KR_ERR_USER_DEFINED_MESSAGE), std::logic_error);
    // The code is checked even without a holder, so a null pointer does not hide a wrong call.
    EXPECT_THROW(KRError::SafeSetError(nullptr, KRError::KR_ERR_NOT_SET), std::logic_error);

    // Going on after the report never clears a code that was set.
    krtest::ContinueOnAssert cont;
    KRError::SafeSetError(&error, KRError::KR_ERR_NOT_SET);
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_WRONG_FORMAT);
}

} // namespace
