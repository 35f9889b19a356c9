#include "Database/KRODataFEMSimulationInfo.h"

namespace {

// Indexed by the enumeration value; the last entry of each is the Other kind.
const wchar_t* const SIMULATION_TYPE_TEXTS[] = {L"Structural", L"Thermal", L"Electric", L"Magnetic",
                                                L"Fluid",      L"Acoustic", L"Diffusion", L"Other"};
const wchar_t* const SOLUTION_TYPE_TEXTS[] = {L"Static",
                                              L"Steady State",
                                              L"Vibration",
                                              L"Buckling",
                                              L"Transient",
                                              L"Superelement",
                                              L"Frequency response",
                                              L"Complex eigenvalues",
                                              L"Quasi Static",
                                              L"Output",
                                              L"Singular",
                                              L"Other"};
constexpr int NUM_SIMULATION_TYPES = static_cast<int>(sizeof(SIMULATION_TYPE_TEXTS) / sizeof(SIMULATION_TYPE_TEXTS[0]));
constexpr int NUM_SOLUTION_TYPES = static_cast<int>(sizeof(SOLUTION_TYPE_TEXTS) / sizeof(SOLUTION_TYPE_TEXTS[0]));

KRString TextOf(const wchar_t* const* ppszTexts, int iNumTexts, int iValue)
{
    return KRString(iValue >= 0 && iValue < iNumTexts ? ppszTexts[iValue] : L"Unknown");
}

// The first of the named kinds (all but the last, Other) whose text equals
// the given one, else the last.
int ValueOf(const wchar_t* const* ppszTexts, int iNumTexts, const KRString& sText)
{
    for (int i = 0; i < iNumTexts - 1; ++i)
        if (sText == ppszTexts[i])
            return i;
    return iNumTexts - 1;
}

} // namespace

KRDataFEMSimulationInfo::KRDataFEMSimulationInfo()
    : m_eType(KRFEM_SIMULATION_OTHER)
    , m_eSolutionType(KRFEM_SOLUTION_OTHER)
    , m_sTitle(L"")
    , m_sFilename(L"")
    , m_sSourceFilename(L"")
    , m_sDescription(L"")
{
}

KRString KRDataFEMSimulationInfo::GetSimulationTypeAsString(KRFEMSimulationType eType)
{
    return TextOf(SIMULATION_TYPE_TEXTS, NUM_SIMULATION_TYPES, eType);
}

KRString KRDataFEMSimulationInfo::GetSolutionTypeAsString(KRFEMSolutionType eType)
{
    return TextOf(SOLUTION_TYPE_TEXTS, NUM_SOLUTION_TYPES, eType);
}

KRFEMSimulationType KRDataFEMSimulationInfo::GetSimulationTypeFromString(const KRString& sType)
{
    return static_cast<KRFEMSimulationType>(ValueOf(SIMULATION_TYPE_TEXTS, NUM_SIMULATION_TYPES, sType));
}

KRFEMSolutionType KRDataFEMSimulationInfo::GetSolutionTypeFromString(const KRString& sType)
{
    return static_cast<KRFEMSolutionType>(ValueOf(SOLUTION_TYPE_TEXTS, NUM_SOLUTION_TYPES, sType));
}
