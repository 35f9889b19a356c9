#pragma once

// KRError: the code of a run-time failure (file missing, format wrong, update
// aborted) and, for failures described in words, a caller-supplied message.
// Operations take an optional KRError* and set it through the null-tolerant
// statics, so they never test the pointer themselves. Success leaves the
// object untouched: callers test the operation's result, not the code.

#include "Foundation/KROString.h"

class KRError
{
public:
    enum ErrorCode : int
    {
        KR_ERR_NOT_SET = 0,
        KR_ERR_ABORTED = 1,
        KR_ERR_USER_DEFINED_MESSAGE = 2,
        KR_ERR_INVALID_REQUEST = 3,
        KR_ERR_FILE_NOT_FOUND = 4,
        KR_ERR_NO_READ_ACCESS = 5,
        KR_ERR_OPEN_FAILED = 6,
        KR_ERR_READ_FAILED = 7,
        KR_ERR_WRONG_FORMAT = 8,
        KR_ERR_MISSING_DATA = 9,
        KR_ERR_WRONG_PASSWORD = 10
    };

    KRError();
    KRError(const KRError& other);
    KRError& operator=(const KRError& other);
    ~KRError();

    // Stores the code; the message stays as it was. Neither "not set" nor the
    // user-defined code may be passed here.
    static void SafeSetError(KRError* pError, ErrorCode errorCode);
    // Stores KR_ERR_USER_DEFINED_MESSAGE and the message.
    static void SafeSetUserDefinedError(KRError* pError, KRString sMessage);

    [[nodiscard]] ErrorCode GetError() const;
    const KRString& GetUserDefinedErrorMessage() const;

private:
    ErrorCode m_errorCode;
    KRString m_sUserDefinedMessage;
};
