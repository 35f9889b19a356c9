#pragma once

// A KRFx case for the property applier and builder tests: a hexahedron part
// 1 and a quad part 2 in geometry 0, states 1 and 2, scalar results 10 and
// 15 and vector result 11 per node, and two 2D plot data blocks (plot p has
// p + 1 variables; variable v of plot p holds 10 p + v, + 0.25, + 0.5).
// The case's stored property sets are the ones given.

#include "../../../LibUnstructKRFx/tests/KRFxInterface/KRFxModelArchiveSupport.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"

#include "zvlPropertySetCollection.h"

#include <gtest/gtest.h>

#include <string>

namespace ugprop {

inline krfxtest::KRFxModelSpec ugPropertyCaseModel()
{
    using namespace krfxtest;
    KRFxModelSpec model;
    model.nodes = {{1, 8}, {2, 4}};
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}}, {2, 2, {{KRFEM_QUADS, {0, 1, 2, 3}}}}};
    model.geometryStates = {{1, {{{1, 1}, {2, 2}}}}, {2, {{{1, 1}, {2, 2}}}}};
    model.geometryInfos = {{{1, "Solid"}, {2, "Shell"}}};
    model.states = {{1, "One"}, {2, "Two"}};
    model.results = {{10, KRFEM_RESTYPE_SCALAR, 10, "Pressure", {{1, {100, 101}}, {2, {100, 101}}}},
                     {15, KRFEM_RESTYPE_SCALAR, 15, "Temperature", {{1, {150, 151}}, {2, {150, 151}}}},
                     {11, KRFEM_RESTYPE_VECTOR, 11, "Velocity", {{1, {110, 111}}, {2, {110, 111}}}}};
    model.values = {{100, 1, 1, {5, 3, 9, 1, 4, 8, 2, 6}},
                    {101, 2, 1, {7, 9, 0.5f, 9}},
                    {150, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
                    {151, 2, 1, {1, 2, 3, 4}},
                    {110, 1, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3, 4, 0, 0, 0, 0, 5, 0, 6, 0, 7, 0, 0, 0, 0, 1}},
                    {111, 2, 3, {0, 0, 9, 1, 1, 1, 0, 0, 1, 2, 0, 0}}};
    model.fMore = [](KRFxDatabase& db) {
        for (int plot = 0; plot < 2; ++plot)
        {
            zvl::ref<KRFx2DPlotDataBlock> block = new KRFx2DPlotDataBlock(&db, plot + 1);
            block->SetName(K("Plot " + std::to_string(plot)));
            for (int v = 0; v <= plot + 1; ++v)
            {
                KRFx2DPlotVariable* variable = new KRFx2DPlotVariable;
                variable->m_iID = v;
                variable->m_sName = K("var" + std::to_string(v));
                for (int i = 0; i < 3; ++i) variable->m_afValues.AddGrow(static_cast<float>(plot * 10 + v) + 0.25f * i);
                EXPECT_TRUE(block->AddVariable(variable));
            }
            EXPECT_TRUE(block->WriteBlock());
        }
    };
    return model;
}

// The archive's path; its one case stores the sets as its properties.
inline std::string ugPropertyCase(const std::string& name, const zvl::PropertySetCollection& caseSets)
{
    using namespace krfxtest;
    KRFxCaseSpec only;
    only.iID = 1;
    only.pszName = "Case";
    const std::string path = KRFxModelArchive(name, KRFX_DEFLATED, ugPropertyCaseModel(), {only});
    KRFxAccess access;
    EXPECT_TRUE(access.Open(K(path), KR_ZIP_OPEN));
    EXPECT_TRUE(WriteText(access, "Case001\\Case.xml",
                          "<Case ID=\"1\" Name=\"Case\" Folder=\"Case001\" DatabaseID=\"1\" FullDatabase=\"True\" "
                          "KRFxProperties=\"KRFxProperties.xml\"></Case>",
                          true));
    EXPECT_TRUE(access.WriteProperties(K("Case001\\KRFxProperties.xml"), caseSets));
    EXPECT_TRUE(access.Close());
    return path;
}

} // namespace ugprop
