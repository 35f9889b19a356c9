#pragma once

// KRFxDatabaseExportSettings: how the whole-database writer writes a KRFx
// file, set by its owner through KRFxDatabaseExport::GetExportSettings()
// before an export and kept between exports. A plain record of public
// members; the defaults write every part in full, deflated at level 6,
// without password or digest.

#include "Foundation/KROString.h"

class KRFxDatabaseExportSettings
{
public:
    KRFxDatabaseExportSettings() = default;

    // Kept equal to (compression level != 0) by the owner; the export does
    // not read it.
    bool m_bCompress = false;
    int m_iCompressionLevel = 6;
    bool m_bUsePassword = false;
    KRString m_sPassword;
    // The archive writes its integrity digest into the main document when
    // it is closed.
    bool m_bCreateSignature = false;
    // Data entries as text instead of binary.
    bool m_bWriteAsciiDataFiles = false;
    // Each part reduced to its exterior faces.
    bool m_bExportSurfaceOnly = false;
    // Displacements as displacement vectors instead of displaced positions.
    bool m_bRelativeDisplacements = false;
    // Written into the main document's file information.
    KRString m_sExportApplication;
    // Derived results written as plain results, without their derivation.
    bool m_bExportDerivedResultAsSelfContained = false;
};
