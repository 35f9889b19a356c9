/*
 * Stores an error code and message as two independent fields, and offers static setters that
 * tolerate a null target, so callers can report failures without testing their optional pointer. A
 * separate switch translates engine codes into the API's.
 */
#include "qlnUgError.h"

#include "qlnUgError_p.h"

#include "zvlAssert.h"

namespace qln {
namespace ug {

Error::Error()
    : m_code(ERR_NOT_SET)
{
}

void Error::setErrorCode(Code code)
{
    m_code = code;
}

void Error::setUserDefinedError(const qln::Str& message)
{
    m_userDefinedMessage = message;
}

Error::Code Error::errorCode() const
{
    return m_code;
}

qln::Str Error::userDefinedErrorMessage() const
{
    return m_userDefinedMessage;
}

void Error::safeSetErrorCode(Error* error, Code code)
{
    if (error) error->setErrorCode(code);
}

void Error::safeSetUserDefinedError(Error* error, const qln::Str& message)
{
    // Returning early leaves both fields of a real object to be set together below, since setting
    // the message alone would not change the code.
    if (!error) return;
    error->setErrorCode(ERR_USER_DEFINED);
    error->setUserDefinedError(message);
}

Error::Code KRErrorCodeToErrorCode(KRError error)
{
    // The mapping loses detail: no read access and a failed open both become ERR_FILE_OPEN.
    switch (error.GetError())
    {
        case KRError::KR_ERR_NOT_SET: return Error::ERR_NOT_SET;
        case KRError::KR_ERR_ABORTED: return Error::ERR_USER_ABORT;
        case KRError::KR_ERR_USER_DEFINED_MESSAGE: return Error::ERR_USER_DEFINED;
        case KRError::KR_ERR_INVALID_REQUEST: return Error::ERR_GENERAL;
        case KRError::KR_ERR_FILE_NOT_FOUND: return Error::ERR_FILE_NOT_FOUND;
        case KRError::KR_ERR_NO_READ_ACCESS: return Error::ERR_FILE_OPEN;
        case KRError::KR_ERR_OPEN_FAILED: return Error::ERR_FILE_OPEN;
        case KRError::KR_ERR_READ_FAILED: return Error::ERR_FILE_READ;
        case KRError::KR_ERR_WRONG_FORMAT: return Error::ERR_WRONG_FILE_TYPE;
        case KRError::KR_ERR_MISSING_DATA: return Error::ERR_INVALID_FILE_STRUCTURE;
        case KRError::KR_ERR_WRONG_PASSWORD: return Error::ERR_WRONG_PASSWORD;
    }
    // Reached by an engine code with no case above; the caller then gets ERR_NOT_SET, the same
    // value as a fresh Error.
    ZVL_FAIL_MSG("Error code not handled");
    return Error::ERR_NOT_SET;
}

} // namespace ug
} // namespace qln
