#pragma once

// KRFCrossections: the "*CROSSECTIONS" block, a list of beam cross sections,
// each with its type, the parameter values of that type, up to three
// eccentricity vectors and a Y/Z offset pair. Element blocks refer to it by
// block id; the beam expansion takes one section per element or one for all.

#include "Foundation/KROFloatArray.h"
#include "KRF/KROKRFBlock.h"
#include "Foundation/KROVector.h"

#include <vector>

enum KRCrossectionType : int;

// One section; a value type.
class KRFCrossectionData
{
public:
    KRFCrossectionData();

    // Any of the three vectors is not exactly zero.
    [[nodiscard]] bool HasEccentricities() const;
    // 3 when the third vector is not zero, else 2 when the second is not,
    // else 1 when the first is not, else 0.
    int GetNumEccentricities() const;
    // Either offset differs from zero by more than 1e-30.
    [[nodiscard]] bool HasYZOffsets() const;

    KRCrossectionType m_eSectionType;
    KRFloatArray m_afParameters;
    KRVector m_vEccentricity1;
    KRVector m_vEccentricity2;
    KRVector m_vEccentricity3;
    float m_fOffsetY;
    float m_fOffsetZ;
};

class KRFCrossections : public KRFBlock
{
public:
    KRFCrossections(KRFParser* pParser, int iBlockID);
    ~KRFCrossections() override;

    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of sections.
    int GetSize() override;
    // Empties the parameters; types stay.
    void FreeBlock() override;

    KRCrossectionType GetSectionType(int iSection) const;
    KRFloatArray GetParameters(int iSection) const;
    // iVector 0 to 2.
    KRVector GetEccentricity(int iVector, int iSection) const;
    float GetOffsetY(int iSection) const;
    float GetOffsetZ(int iSection) const;

    void SetNumSections(int iNumSections);
    void SetSectionType(KRCrossectionType eType, int iSection);
    void SetParameters(const KRFloatArray& afParameters, int iSection);
    void SetEccentricities(const KRVector& v1, const KRVector& v2, const KRVector& v3, int iSection);
    void SetYZOffsets(float fOffsetY, float fOffsetZ, int iSection);

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    [[nodiscard]] bool ReadBinarySection(KRFCrossectionData& section);
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();
    // The line after "%ECCENTRICITIES", "%CENTER_YZ" or "%OFFSETS_YZ"; a block
    // end there is handed back and fails.
    [[nodiscard]] bool ReadDataLineOf(const KRString& sOption);
    [[nodiscard]] bool IsSection(int iSection) const;

    int m_iNumSections;
    std::vector<KRFCrossectionData> m_aCrossections;
};
