#pragma once

// One database entry of a KRFx main document, as a plain copy; ID -1 means
// no database.

#include "Foundation/KROString.h"

class KRFxInfoDatabase
{
public:
    int m_iID = -1;
    KRString m_sName;
    // The database document: folder, backslash, "Database.xml".
    KRString m_sPath;
    KRString m_sFolder;
};
