#pragma once

// KRDataInterfaceInfo: how a kind of data source presents itself: the
// interface's name, the text an open dialog shows for its files and the
// file-name patterns of those files. Copied by value.

#include "Foundation/KROString.h"

class KRDataInterfaceInfo
{
public:
    KRDataInterfaceInfo() : m_sInterfaceName("UNKNOWN") {}

    void SetInterfaceName(const KRString& sName) { m_sInterfaceName = sName; }
    void SetFileDescription(const KRString& sDescription) { m_sFileDescription = sDescription; }
    void SetFileMasks(const KRString& sMasks) { m_sFileMasks = sMasks; }
    KRString GetInterfaceName() const { return m_sInterfaceName; }
    KRString GetFileDescription() const { return m_sFileDescription; }
    KRString GetFileMasks() const { return m_sFileMasks; }

private:
    KRString m_sInterfaceName;
    KRString m_sFileDescription;
    KRString m_sFileMasks;
};
