#pragma once

// The grid API's error object: a code and, for user-defined failures, a
// message. Operations that can fail at run time take an optional Error* and
// set it through the safeSet operations, which accept null.

#include "qlnStr.h"

namespace qln {
namespace ug {

class Error
{
public:
    enum Code
    {
        ERR_NOT_SET = 0,
        ERR_USER_ABORT = 1,
        ERR_GENERAL = 2,
        ERR_USER_DEFINED = 3,
        ERR_FILE_NOT_FOUND = 4,
        ERR_FILE_OPEN = 5,
        ERR_FILE_READ = 6,
        ERR_WRONG_FILE_TYPE = 7,
        ERR_INVALID_FILE_STRUCTURE = 8,
        ERR_WRONG_PASSWORD = 9
    };

    Error();

    void setErrorCode(Code code);
    // Sets the message only; the code stays.
    void setUserDefinedError(const qln::Str& message);
    Code errorCode() const;
    qln::Str userDefinedErrorMessage() const;

    static void safeSetErrorCode(Error* error, Code code);
    // Code ERR_USER_DEFINED, then the message.
    static void safeSetUserDefinedError(Error* error, const qln::Str& message);

private:
    Code m_code;
    qln::Str m_userDefinedMessage;
};

} // namespace ug
} // namespace qln
