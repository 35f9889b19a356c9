#pragma once

// One case entry of a KRFx main document, as a plain copy; ID -1 means no
// case.

#include "Foundation/KROString.h"

class KRFxInfoCase
{
public:
    int m_iID = -1;
    KRString m_sName;
    // The case document: folder, backslash, "Case.xml".
    KRString m_sPath;
    KRString m_sFolder;
    int m_iDatabaseID = -1;
    bool m_bFullDatabase = false;
};
