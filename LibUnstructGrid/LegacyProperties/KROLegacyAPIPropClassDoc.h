#pragma once

// The documentation table of the legacy property classes: for each class
// (except the view case and the iso volume) its token, the two-letter code that
// the tokens of its properties carry, what its context entries mean (one entry
// per line, lines separated by "<br>") and a description. Fixed at build time;
// the dictionary's class-token lookup scans it in table order.

#include "LegacyProperties/KROLegacyAPIPropClassType.h"

struct KRLegacyAPIPropClassDoc
{
    int iClassType;
    wchar_t szToken[41];
    wchar_t szCode[41];
    wchar_t szContext[401];
    wchar_t szDescription[501];
};

constexpr int KR_API_PROP_CLASS_DOC_COUNT = 27;

extern const KRLegacyAPIPropClassDoc KR_API_PROP_CLASS_DOC[KR_API_PROP_CLASS_DOC_COUNT];
