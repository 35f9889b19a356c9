/*
 * Carries one failure code and an optional message from an operation to its caller. Both static
 * setters accept a null pointer, and each later call overwrites the code, so the last failure
 * reported wins.
 */
#include "Foundation/KROError.h"

#include "zvlAssert.h"

KRError::KRError()
    : m_errorCode(KR_ERR_NOT_SET)
{
}

KRError::KRError(const KRError& other) = default;

KRError& KRError::operator=(const KRError& other) = default;

KRError::~KRError() = default;

void KRError::SafeSetError(KRError* pError, ErrorCode errorCode)
{
    // Only construction means "not set": a failure never clears the code.
    ZVL_ASSERT_RETURN(errorCode != KR_ERR_NOT_SET, );
    ZVL_ASSERT(errorCode != KR_ERR_USER_DEFINED_MESSAGE);
    if (pError) pError->m_errorCode = errorCode;
}

void KRError::SafeSetUserDefinedError(KRError* pError, KRString sMessage)
{
    if (!pError) return;
    pError->m_errorCode = KR_ERR_USER_DEFINED_MESSAGE;
    pError->m_sUserDefinedMessage = sMessage;
}

KRError::ErrorCode KRError::GetError() const
{
    return m_errorCode;
}

// Text left by an earlier failure survives SafeSetError, so use it only while GetError gives
// KR_ERR_USER_DEFINED_MESSAGE.
const KRString& KRError::GetUserDefinedErrorMessage() const
{
    return m_sUserDefinedMessage;
}
