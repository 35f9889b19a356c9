/*
 * Checks the static facts about element types against the engine: node, surface and edge counts,
 * the nodes of each surface and edge, and the conversion between the two type enumerations. The
 * first test converts each public type and compares its topology with the engine's own row, so it
 * relies on the conversion that the second test checks pair by pair. The last test covers
 * polyhedra, which have no fixed topology, and indices beyond what a type has.
 */
#include "UgTestSupport.h"

#include "qlnConstants.h"
#include "qlnUgElement.h"
#include "qlnUgElement_p.h"

#include "Foundation/KROFEMElement.h"

using qln::ug::Element;
using qln::ug::ElementPrivate;

// The public topology table must say what the engine's element table says
// for the engine type each public type converts to.
TEST(UgElement, TopologyTableMatchesTheEngineTable)
{
    for (int t = Element::POINTS; t <= Element::UNKNOWN_ELEMENT_TYPE; ++t)
    {
        const Element::Type type = static_cast<Element::Type>(t);
        // A polyhedron has no fixed counts to compare with a table row. The last test covers it.
        if (type == Element::POLYHEDRONS) continue;
        const KRFEMElementType krType = ElementPrivate::elementType(type);
        const KRFEMElementDescription& row = KRFEM_ELEMENT_DESCRIPTIONS[krType];
        // ASSERT, because the loops below use the public counts to read the engine's arrays. A
        // count that is too large would read past the end of a row.
        ASSERT_EQ(row.ubNumNodes, Element::nodesPerElement(type)) << t;
        ASSERT_EQ(row.ubNumSurfaces, Element::surfacesPerElement(type)) << t;
        ASSERT_EQ(row.ubNumEdges, Element::edgesPerElement(type)) << t;
        EXPECT_EQ(row.bVolume, Element::isVolumeElement(type)) << t;
        for (size_t s = 0; s < Element::surfacesPerElement(type); ++s)
        {
            const KRFEMElementSurface& surface = row.pSurfaces[s];
            // The node lists are compared in order, so a face with the right nodes but another
            // starting node or direction fails too.
            const std::vector<unsigned int> engine(surface.aubNodes, surface.aubNodes + surface.ubNumNodes);
            EXPECT_EQ(engine, Element::elementSurface(type, s)) << t << " surface " << s;
        }
        for (size_t e = 0; e < Element::edgesPerElement(type); ++e)
        {
            const std::vector<unsigned int> engine{row.pEdges[e].aubNodes[0], row.pEdges[e].aubNodes[1]};
            EXPECT_EQ(engine, Element::elementEdge(type, e)) << t << " edge " << e;
        }
    }
}

TEST(UgElement, TypesConvertByTableBothWays)
{
    // Each pair is checked in both directions, so for these eighteen pairs a type survives the
    // round trip.
    struct Case { Element::Type type; KRFEMElementType krType; };
    const Case cases[] = {
        {Element::POINTS, KRFEM_POINTS},           {Element::BEAMS, KRFEM_BEAMS},
        {Element::BEAMS_3, KRFEM_BEAMS_3},         {Element::TRIANGLES, KRFEM_TRIANGLES},
        {Element::TRIANGLES_6, KRFEM_TRIANGLES_6}, {Element::QUADS, KRFEM_QUADS},
        {Element::QUADS_8, KRFEM_QUADS_8},         {Element::QUADS_9, KRFEM_QUADS_9},
        {Element::TETRAHEDRONS, KRFEM_TETRAHEDRONS}, {Element::TETRAHEDRONS_10, KRFEM_TETRAHEDRONS_10},
        {Element::PYRAMIDS, KRFEM_PYRAMIDS},       {Element::PYRAMIDS_13, KRFEM_PYRAMIDS_13},
        {Element::PENTAHEDRONS, KRFEM_PENTAHEDRONS}, {Element::PENTAHEDRONS_15, KRFEM_PENTAHEDRONS_15},
        {Element::HEXAHEDRONS, KRFEM_HEXAHEDRONS}, {Element::HEXAHEDRONS_20, KRFEM_HEXAHEDRONS_20},
        {Element::POLYHEDRONS, KRFEM_POLYHEDRONS}, {Element::UNKNOWN_ELEMENT_TYPE, KRFEM_NULL_ELEMENT}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.krType, ElementPrivate::elementType(c.type)) << c.type;
        EXPECT_EQ(c.type, ElementPrivate::elementType(c.krType)) << c.type;
    }
    // Engine types that read back as another type, and the silent fallbacks.
    EXPECT_EQ(Element::HEXAHEDRONS, ElementPrivate::elementType(KRFEM_BRICK));
    // Several engine types share one public type, so a round trip starting from the engine side
    // can change the type: a thick shell becomes a hexahedron.
    EXPECT_EQ(Element::HEXAHEDRONS, ElementPrivate::elementType(KRFEM_THICKSHELL));
    EXPECT_EQ(Element::QUADS, ElementPrivate::elementType(KRFEM_SHELL));
    EXPECT_EQ(Element::QUADS, ElementPrivate::elementType(KRFEM_RIGIDSHELL));
    EXPECT_EQ(Element::UNKNOWN_ELEMENT_TYPE, ElementPrivate::elementType(KRFEM_UNKNOWN_ELEMENT));
    // A number without an entry on either side falls back to the unknown or the null type and
    // reports nothing.
    EXPECT_EQ(Element::UNKNOWN_ELEMENT_TYPE, ElementPrivate::elementType(static_cast<KRFEMElementType>(40)));
    EXPECT_EQ(KRFEM_NULL_ELEMENT, ElementPrivate::elementType(static_cast<Element::Type>(18)));
    EXPECT_EQ(KRFEM_NULL_ELEMENT, ElementPrivate::elementType(static_cast<Element::Type>(-1)));
}

TEST(UgElement, PolyhedronsAndTypesWithoutSurfacesOrEdgesAreRefused)
{
    // The counts are UNDEFINED_SIZE_T, not 0. Code that loops up to one of them must rule out
    // polyhedra first.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, Element::nodesPerElement(Element::POLYHEDRONS));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, Element::surfacesPerElement(Element::POLYHEDRONS));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, Element::edgesPerElement(Element::POLYHEDRONS));
    EXPECT_TRUE(Element::isVolumeElement(Element::POLYHEDRONS));
    EXPECT_FALSE(Element::isVolumeElement(Element::QUADS_9));
    EXPECT_EQ((std::vector<unsigned int>{1, 5}), Element::elementEdge(Element::HEXAHEDRONS_20, 0));
    // The surface of a nine-node quadrilateral lists eight nodes, one fewer than the element has.
    EXPECT_EQ(8u, Element::elementSurface(Element::QUADS_9, 0).size());

    ugtest::ContinueAndRecord record;
    EXPECT_TRUE(Element::elementSurface(Element::POLYHEDRONS, 0).empty());
    EXPECT_UG_CHECK(record, "elementType != POLYHEDRONS", "Use DataElements to interrogate Polyhedrons");
    record.clear();
    // A beam has no surfaces, so even index 0 is out of range. The same holds for the edges of a
    // point.
    EXPECT_TRUE(Element::elementSurface(Element::BEAMS, 0).empty());
    EXPECT_UG_CHECK(record, "surfaceIndex < surfacesPerElement(elementType)", "Invalid surface index");
    record.clear();
    EXPECT_TRUE(Element::elementEdge(Element::POINTS, 0).empty());
    EXPECT_UG_CHECK(record, "edgeIndex < edgesPerElement(elementType)", "Invalid edge index");
    record.clear();
    // A hexahedron has the surfaces 0 to 5, so 6 is the first index refused. The record was
    // cleared before, so this call and the next account for exactly the two entries counted.
    EXPECT_TRUE(Element::elementSurface(Element::HEXAHEDRONS, 6).empty());
    EXPECT_TRUE(Element::elementEdge(Element::UNKNOWN_ELEMENT_TYPE, 0).empty());
    EXPECT_EQ(2u, record.count());
}
