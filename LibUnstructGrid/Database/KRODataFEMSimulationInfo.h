#pragma once

// KRDataFEMSimulationInfo: what a data source says about its simulation as a
// whole: the kind of analysis and solution, a title, the file that was opened
// and the solver file behind it. The zipped format's database document and the
// web export's model description store the kinds as text, so the text forms
// below are exact.

#include "Foundation/KROString.h"

enum KRFEMSimulationType : int
{
    KRFEM_SIMULATION_STRUCTURAL = 0,
    KRFEM_SIMULATION_THERMAL = 1,
    KRFEM_SIMULATION_ELECTRIC = 2,
    KRFEM_SIMULATION_MAGNETIC = 3,
    KRFEM_SIMULATION_FLUID = 4,
    KRFEM_SIMULATION_ACOUSTIC = 5,
    KRFEM_SIMULATION_DIFFUSION = 6,
    KRFEM_SIMULATION_OTHER = 7
};

enum KRFEMSolutionType : int
{
    KRFEM_SOLUTION_STATIC = 0,
    KRFEM_SOLUTION_STEADY_STATE = 1,
    KRFEM_SOLUTION_VIBRATION = 2,
    KRFEM_SOLUTION_BUCKLING = 3,
    KRFEM_SOLUTION_TRANSIENT = 4,
    KRFEM_SOLUTION_SUPERELEMENT = 5,
    KRFEM_SOLUTION_FREQUENCY_RESPONSE = 6,
    KRFEM_SOLUTION_COMPLEX_EIGENVALUES = 7,
    KRFEM_SOLUTION_QUASI_STATIC = 8,
    KRFEM_SOLUTION_OUTPUT = 9,
    KRFEM_SOLUTION_SINGULAR = 10,
    KRFEM_SOLUTION_OTHER = 11
};

class KRDataFEMSimulationInfo
{
public:
    KRDataFEMSimulationInfo();

    KRFEMSimulationType GetType() const { return m_eType; }
    void SetType(KRFEMSimulationType eType) { m_eType = eType; }
    KRFEMSolutionType GetSolutionType() const { return m_eSolutionType; }
    void SetSolutionType(KRFEMSolutionType eType) { m_eSolutionType = eType; }
    KRString GetTitle() const { return m_sTitle; }
    void SetTitle(const KRString& sTitle) { m_sTitle = sTitle; }
    // The file that was opened.
    KRString GetFilename() const { return m_sFilename; }
    void SetFilename(const KRString& sFilename) { m_sFilename = sFilename; }
    // The solver file the results came from.
    KRString GetSourceFilename() const { return m_sSourceFilename; }
    void SetSourceFilename(const KRString& sFilename) { m_sSourceFilename = sFilename; }
    KRString GetDescription() const { return m_sDescription; }
    void SetDescription(const KRString& sDescription) { m_sDescription = sDescription; }

    // The texts of the kinds; "Unknown" for a value outside the enumeration.
    static KRString GetSimulationTypeAsString(KRFEMSimulationType eType);
    static KRString GetSolutionTypeAsString(KRFEMSolutionType eType);
    // Exact, case-sensitive matches of the named kinds; any other text
    // ("Other" and "Unknown" included) gives the Other kind.
    static KRFEMSimulationType GetSimulationTypeFromString(const KRString& sType);
    static KRFEMSolutionType GetSolutionTypeFromString(const KRString& sType);

private:
    KRFEMSimulationType m_eType;
    KRFEMSolutionType m_eSolutionType;
    KRString m_sTitle;
    KRString m_sFilename;
    KRString m_sSourceFilename;
    KRString m_sDescription;
};
