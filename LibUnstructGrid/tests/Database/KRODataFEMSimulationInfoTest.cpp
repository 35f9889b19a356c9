/*
 * Checks the record that keeps a simulation's kind, its solution kind and four texts: how it
 * starts, how it copies and how its kinds turn into texts and back. The two text tests each pass a
 * table of numbers and texts to one template helper. The helper takes each row through the
 * record's conversion, the directory's conversion and the way back, so the two sources of text
 * cannot drift apart unseen. The last test sets the limits of the reading direction.
 */
#include "Database/KRODataFEMSimulationInfo.h"

#include "Database/KRODatabaseMetaData.h"

#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using dbtest::Narrow;

TEST(KRDataFEMSimulationInfo, StartsAsOtherWithEmptyTexts)
{
    const KRDataFEMSimulationInfo info;
    EXPECT_EQ(KRFEM_SIMULATION_OTHER, info.GetType());
    EXPECT_EQ(KRFEM_SOLUTION_OTHER, info.GetSolutionType());
    // Empty, not null: an unset title compares equal to "".
    for (const KRString& s : {info.GetTitle(), info.GetFilename(), info.GetSourceFilename(), info.GetDescription()})
    {
        EXPECT_FALSE(s.IsNull());
        EXPECT_TRUE(s.IsEmpty());
    }
}

TEST(KRDataFEMSimulationInfo, CopiesEveryMember)
{
    KRDataFEMSimulationInfo info;
    info.SetType(KRFEM_SIMULATION_FLUID);
    info.SetSolutionType(KRFEM_SOLUTION_TRANSIENT);
    info.SetTitle(KRString(L"Crash"));
    info.SetFilename(KRString(L"a.krf"));
    info.SetSourceFilename(KRString(L"a.odb"));
    info.SetDescription(KRString(L"front"));

    // Built first and assigned on the next line, so that the assignment operator runs; an
    // initialisation with = would call the copy constructor, which the loop covers separately.
    KRDataFEMSimulationInfo assigned;
    assigned = info;
    for (const KRDataFEMSimulationInfo& copy : {KRDataFEMSimulationInfo(info), assigned})
    {
        EXPECT_EQ(KRFEM_SIMULATION_FLUID, copy.GetType());
        EXPECT_EQ(KRFEM_SOLUTION_TRANSIENT, copy.GetSolutionType());
        EXPECT_EQ("Crash", Narrow(copy.GetTitle()));
        EXPECT_EQ("a.krf", Narrow(copy.GetFilename()));
        EXPECT_EQ("a.odb", Narrow(copy.GetSourceFilename()));
        EXPECT_EQ("front", Narrow(copy.GetDescription()));
    }
}

namespace {

// One row of a kind table. The number is a plain int because the rows also hold values that no
// enumerator names, such as -1.
struct TypeText
{
    int iType;
    const char* pszText;
};

// Each value gives its text through both the record and the directory, and
// the text reads back as the value; values outside the named kinds read back
// as the Other kind (the last one).
template <class Enum>
void CheckTypeTexts(const std::vector<TypeText>& cases, KRString (*asString)(Enum), KRString (*asText)(Enum),
                    Enum (*fromString)(const KRString&), int iOther)
{
    for (const TypeText& c : cases)
    {
        // The cast brings unnamed values such as 8 or -1 into the enum type, so the fallback text
        // of both conversions is tested too.
        const auto eType = static_cast<Enum>(c.iType);
        EXPECT_EQ(c.pszText, Narrow(asString(eType))) << c.iType;
        EXPECT_EQ(c.pszText, Narrow(asText(eType))) << c.iType;
        // The expected way back. With iOther 7, row 4 reads back as 4, row 7 as 7, and rows 8 and
        // -1, whose text is Unknown, both read back as 7.
        const int iBack = c.iType >= 0 && c.iType < iOther ? c.iType : iOther;
        EXPECT_EQ(iBack, fromString(KRString(c.pszText))) << c.pszText;
    }
}

} // namespace

TEST(KRDataFEMSimulationInfo, SimulationTypeTexts)
{
    // The last argument must be the number of the Other row, here 7. A kind inserted before it
    // shifts that number, and both the table and the argument have to follow.
    CheckTypeTexts<KRFEMSimulationType>({{0, "Structural"},
                                         {1, "Thermal"},
                                         {2, "Electric"},
                                         {3, "Magnetic"},
                                         {4, "Fluid"},
                                         {5, "Acoustic"},
                                         {6, "Diffusion"},
                                         {7, "Other"},
                                         {8, "Unknown"},
                                         {-1, "Unknown"}},
                                        &KRDataFEMSimulationInfo::GetSimulationTypeAsString,
                                        &KRDatabaseMetaData::GetAnalysisTypeAsText,
                                        &KRDataFEMSimulationInfo::GetSimulationTypeFromString, 7);
}

TEST(KRDataFEMSimulationInfo, SolutionTypeTexts)
{
    // Here Other is 11. Texts of several words, such as Steady State, must match to the letter,
    // since the way back starts from the same text.
    CheckTypeTexts<KRFEMSolutionType>({{0, "Static"},
                                       {1, "Steady State"},
                                       {2, "Vibration"},
                                       {3, "Buckling"},
                                       {4, "Transient"},
                                       {5, "Superelement"},
                                       {6, "Frequency response"},
                                       {7, "Complex eigenvalues"},
                                       {8, "Quasi Static"},
                                       {9, "Output"},
                                       {10, "Singular"},
                                       {11, "Other"},
                                       {12, "Unknown"},
                                       {-3, "Unknown"}},
                                      &KRDataFEMSimulationInfo::GetSolutionTypeAsString,
                                      &KRDatabaseMetaData::GetSolutionTypeAsText,
                                      &KRDataFEMSimulationInfo::GetSolutionTypeFromString, 11);
}

TEST(KRDataFEMSimulationInfo, ReadsTypesCaseSensitively)
{
    EXPECT_EQ(KRFEM_SIMULATION_OTHER, KRDataFEMSimulationInfo::GetSimulationTypeFromString(KRString(L"structural")));
    // The trailing blank alone makes the text unknown: it is compared whole and not trimmed.
    // Unknown, unset and empty texts all give the Other kind rather than an error.
    EXPECT_EQ(KRFEM_SIMULATION_OTHER, KRDataFEMSimulationInfo::GetSimulationTypeFromString(KRString(L"Structural ")));
    EXPECT_EQ(KRFEM_SIMULATION_OTHER, KRDataFEMSimulationInfo::GetSimulationTypeFromString(KRString()));
    EXPECT_EQ(KRFEM_SOLUTION_OTHER, KRDataFEMSimulationInfo::GetSolutionTypeFromString(KRString(L"steady state")));
    EXPECT_EQ(KRFEM_SOLUTION_OTHER, KRDataFEMSimulationInfo::GetSolutionTypeFromString(KRString(L"")));
}
