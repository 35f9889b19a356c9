/*
 * Checks that a geometry keeps two part lists in step, its own list of DataPart objects and the
 * list inside the engine geometry, so that one index means the same part in both. Parts are added,
 * refused, removed and filtered through the public calls, and the outcome is then compared on both
 * sides through m_pimpl. The last test does the same one level down, for the nodes and elements
 * that a part hands to its engine part. A part belongs to at most one geometry at a time, and the
 * engine part's owner pointer is what addPart() tests for that.
 */
#include "UgTestSupport.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataGeometry_p.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataNodes_p.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPart_p.h"

#include <algorithm>
#include <vector>

using qln::PtrRef;
using qln::ug::DataElements;
using qln::ug::DataGeometry;
using qln::ug::DataNodes;
using qln::ug::DataPart;

TEST(UgDataGeometry, IdsComeFromOneCounterFrom800000)
{
    PtrRef<DataGeometry> a = new DataGeometry;
    PtrRef<DataGeometry> b = new DataGeometry;
    EXPECT_GE(a->id(), 800000);
    // The ids are consecutive only because nothing else creates a geometry between the two lines
    // above.
    EXPECT_EQ(a->id() + 1, b->id());
    EXPECT_EQ(a->id(), a->m_pimpl->krGeometry()->GetID());

    // Geometries made on several threads at the same time still get
    // distinct ids: the threads start together, so they contend on an idle
    // machine as much as on a busy one.
    const size_t threadCount = 8, perThread = 2000;
    // Each thread t writes only the slots from t * 2000 to t * 2000 + 1999, so the 16000 results
    // need no lock.
    std::vector<int> ids(threadCount * perThread);
    ugtest::ugRunTogether(threadCount, [&](size_t t) {
        // The temporary reference ends with the statement, so ids must stay distinct even when
        // earlier geometries have already been let go.
        for (size_t i = 0; i < perThread; ++i) ids[t * perThread + i] = PtrRef<DataGeometry>(new DataGeometry)->id();
    });
    std::sort(ids.begin(), ids.end());
    // Sorting puts equal ids side by side, where adjacent_find would see them. With no repeats, a
    // span of exactly 16000 numbers from front to back also rules out gaps.
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
    EXPECT_EQ(ids.front() + int(ids.size()) - 1, ids.back()) << "one counter, no id skipped";
}

TEST(UgDataGeometry, PartsGoIntoBothListsAtTheSamePositions)
{
    PtrRef<DataGeometry> geometry = new DataGeometry;
    PtrRef<DataPart> a = new DataPart(3);
    PtrRef<DataPart> b = new DataPart(7);
    geometry->addPart(a.p());
    geometry->addPart(b.p());
    ASSERT_EQ(2u, geometry->partCount());
    EXPECT_EQ(b.p(), geometry->part(1));
    // The lookup goes by part id, not by position: id 7 sits at position 1.
    EXPECT_EQ(1u, geometry->partIndex(7));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, geometry->partIndex(42));
    KRDataFEMGeometry* krGeometry = geometry->m_pimpl->krGeometry();
    EXPECT_EQ(b->m_pimpl->krPart(), krGeometry->GetPart(1));
    EXPECT_EQ(krGeometry, a->m_pimpl->krPart()->GetOwnerGeometry());
}

// Mended: a part whose id the geometry already holds goes into neither list,
// so public part i stays engine part i.
TEST(UgDataGeometry, RefusesAPartWhoseIdIsTaken)
{
    PtrRef<DataGeometry> geometry = new DataGeometry;
    // The caller's reference is gone after this line, so the geometry has to keep the part alive
    // itself.
    geometry->addPart(PtrRef<DataPart>(new DataPart(1)).p());
    PtrRef<DataPart> twin = new DataPart(1);
    PtrRef<DataPart> next = new DataPart(2);
    ugtest::ContinueAndRecord record;
    geometry->addPart(twin.p());
    EXPECT_UG_CHECK(record, "", "A DataPart with this id is already in the DataGeometry");
    // The part with id 2 must land at position 1 in both lists. Had the twin entered just one of
    // them, the two would be off by one from here on.
    geometry->addPart(next.p());
    ASSERT_EQ(2u, geometry->partCount());
    EXPECT_EQ(2, geometry->m_pimpl->krGeometry()->GetNumParts());
    EXPECT_EQ(next.p(), geometry->part(1));
    EXPECT_EQ(next->m_pimpl->krPart(), geometry->m_pimpl->krGeometry()->GetPart(1));
}

// The engine forgets a part's owner when the geometry lets the part go, so a
// part refused while another geometry holds it may join a geometry later.
TEST(UgDataGeometry, APartHeldByAnotherGeometryIsRefused)
{
    PtrRef<DataGeometry> first = new DataGeometry;
    PtrRef<DataGeometry> second = new DataGeometry;
    PtrRef<DataPart> part = new DataPart(4);
    first->addPart(part.p());
    ugtest::ContinueAndRecord record;
    second->addPart(part.p());
    EXPECT_UG_CHECK(record, "part->m_pimpl->krPart()->GetOwnerGeometry() == __null",
                    "A DataPart cannot be added to multiple DataGeometry's");
    EXPECT_EQ(0u, second->partCount());
    EXPECT_EQ(0, second->m_pimpl->krGeometry()->GetNumParts());
    record.clear();
    // The refused part left the second geometry empty, so index 0 is past its end and gives null.
    EXPECT_EQ(nullptr, second->part(0));
    EXPECT_UG_CHECK(record, "partIndex < partCount()", "Invalid index");

    // Both lists are emptied here, which also clears the engine part's owner and lets the second
    // geometry accept the part.
    first->removeAllParts();
    EXPECT_EQ(0u, first->partCount());
    EXPECT_EQ(0, first->m_pimpl->krGeometry()->GetNumParts());
    second->addPart(part.p());
    EXPECT_EQ(1u, second->partCount());
}

TEST(UgDataGeometry, RemoveEmptyPartsKeepsCompleteParts)
{
    PtrRef<DataGeometry> geometry = new DataGeometry;
    PtrRef<DataPart> a = new DataPart(1);
    PtrRef<DataPart> b = new DataPart(2);
    PtrRef<DataPart> c = new DataPart(3);
    PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes({qln::Vec3d(0, 0, 0), qln::Vec3d(2, 1, 0)});
    PtrRef<DataElements> elements = new DataElements(false, 0);
    elements->addElement(qln::ug::Element::BEAMS, {0, 1});
    // Only a part with both nodes and elements is complete: a has both, b has nodes alone and c
    // has neither. The nodes container may serve two parts at once.
    a->setNodes(nodes.p());
    a->setElements(elements.p());
    b->setNodes(nodes.p());
    geometry->addPart(a.p());
    geometry->addPart(b.p());
    geometry->addPart(c.p());
    geometry->removeEmptyParts();
    ASSERT_EQ(1u, geometry->partCount());
    EXPECT_EQ(a.p(), geometry->part(0));
    ASSERT_EQ(1, geometry->m_pimpl->krGeometry()->GetNumParts());
    EXPECT_EQ(a->m_pimpl->krPart(), geometry->m_pimpl->krGeometry()->GetPart(0));
}

TEST(UgDataPart, ContainersAreSharedWithTheEnginePart)
{
    PtrRef<DataPart> part = new DataPart(9);
    EXPECT_EQ(9, part->partId());
    EXPECT_EQ(nullptr, part->nodes());
    PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes({qln::Vec3d(0, 0, 0), qln::Vec3d(2, 1, 5)});
    KRDataFEMPart* krPart = part->m_pimpl->krPart();
    // Read before the nodes are attached, because setNodes() has to raise this version.
    const int nodeVersion = krPart->GetNodeVersion();
    part->setNodes(nodes.p());
    EXPECT_EQ(nodes->m_pimpl->krNodes(), krPart->GetNodes());
    EXPECT_GT(krPart->GetNodeVersion(), nodeVersion);
    // Attaching the nodes leaves a bounding box that is up to date: its largest z is 5, from node
    // (2, 1, 5).
    EXPECT_FALSE(krPart->GetNodes()->IsBoundingBoxDirty());
    KRBox box;
    krPart->GetNodes()->GetBoundingBox(&box);
    EXPECT_EQ(5.0, box.m_max.z);
    // Later writes are seen by the engine at once.
    nodes->setNode(1, qln::Vec3d(7, 7, 7));
    EXPECT_EQ(7.0, krPart->GetNodes()->Get(1).x);
    PtrRef<DataElements> elements = new DataElements(false, 0);
    part->setElements(elements.p());
    EXPECT_EQ(elements.p(), part->elements());
    // Passing null detaches the container from the engine part as well. The nodes and elements
    // live on through the local references.
    part->setNodes(nullptr);
    part->setElements(nullptr);
    EXPECT_EQ(nullptr, krPart->GetNodes());
    EXPECT_EQ(nullptr, krPart->GetElements());
}
