#pragma once

// KRFxExportSettings: what the case writer writes and how, set by its owner
// through KRFxExport::GetExportSettings() before each case. A plain record
// of public members; the defaults are those of a display-model-only case of
// the visible parts, deflated at level 6.

#include "Foundation/KROString.h"

class KRFxExportSettings
{
public:
    KRFxExportSettings() = default;

    bool m_bPolygonModel = true;        // display model only, else the element model
    bool m_bVisiblePartsOnly = true;    // only parts whose attributes are visible
    bool m_bStartAnimation = true;      // kept for the owner; the writer gives it no meaning
    bool m_bExportAllSets = false;      // every set of the source, not only the visible ones
    bool m_bOutlineAsBeams = true;      // outline-drawn models as beams
    bool m_bWriteCrossSections = false; // beam cross sections of the element model
    bool m_bWriteElementProperties = false;
    bool m_bScaledDisplacements = false;
    bool m_bRelativeDisplacements = false;
    bool m_bRawTextures = true; // part textures as raw RGB entries, else JPEG
    bool m_bOnlyVisibleElements = false;
    bool m_bCompress = false; // kept equal to (compression level != 0) by the owner
    int m_iCompressionLevel = 6;
    bool m_bUsePassword = false;
    KRString m_sPassword;
    bool m_bCreateSignature = false;
    bool m_bExportRelativeValues = false;
    bool m_bWriteAsciiDataFiles = false;
    KRString m_sExportApplication;
    KRString m_sCaseName; // empty: "Case <case ID>"
    KRString m_sCaseDescription;
    // Element position values carry global positions and results unless
    // these are set; nothing in the kit sets them.
    bool m_bLocalPositions = false;
    bool m_bLocalResults = false;
};
