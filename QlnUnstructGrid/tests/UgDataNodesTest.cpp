/*
 * Covers the node container: coordinates set from vectors, doubles or floats, resizing, optional
 * node ids, and refused calls. Coordinates and ids are separate arrays that must agree in length,
 * so the node count is set first, by setNodes() or resize(), and the ids follow. The engine's node
 * object is read through m_pimpl to see that public writes arrive there. Refused calls are checked
 * for their fallback value and for leaving the data as it was.
 */
#include "UgTestSupport.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataNodes_p.h"

using qln::ug::DataNodes;

TEST(UgDataNodes, SetsReadsAndResizesCoordinates)
{
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    EXPECT_EQ(0u, nodes->nodeCount());
    EXPECT_EQ(nullptr, nodes->rawNodesPointer());
    nodes->setNodes({qln::Vec3d(1, 2, 3), qln::Vec3d(4, 5, 6), qln::Vec3d(7, 8, 9), qln::Vec3d(10, 11, 12)});
    ASSERT_EQ(4u, nodes->nodeCount());
    EXPECT_EQ(qln::Vec3d(7, 8, 9), nodes->node(2));
    // Coordinates lie as x, y, z triples, so the z of node 3 is at 3 * 3 + 2 = 11.
    EXPECT_EQ(12.0, nodes->rawNodesPointer()[11]);
    // Growing keeps the existing nodes, and shrinking cuts from the end.
    nodes->resize(10);
    EXPECT_EQ(10u, nodes->nodeCount());
    EXPECT_EQ(qln::Vec3d(10, 11, 12), nodes->node(3));
    nodes->resize(2);
    EXPECT_EQ(qln::Vec3d(4, 5, 6), nodes->node(1));

    const double raw[6] = {1, 1, 1, 2, 2, 2};
    nodes->setNodes(raw, 2);
    EXPECT_EQ(qln::Vec3d(2, 2, 2), nodes->node(1));
    const float rawf[3] = {0.5f, 1.5f, 2.5f};
    nodes->setNodesFloat(rawf, 1);
    EXPECT_EQ(1u, nodes->nodeCount());
    EXPECT_EQ(qln::Vec3d(0.5, 1.5, 2.5), nodes->node(0));

    KRNodes* krNodes = nodes->m_pimpl->krNodes();
    const int version = krNodes->GetVersion();
    // A single write must raise the version and mark the bounding box dirty, or readers of the
    // engine object would go on using the old box.
    nodes->setNode(0, qln::Vec3d(3, 3, 3));
    EXPECT_GT(krNodes->GetVersion(), version);
    EXPECT_TRUE(krNodes->IsBoundingBoxDirty());
    EXPECT_EQ(3.0, krNodes->Get(0).y);
    nodes->setNodes(std::vector<qln::Vec3d>());
    EXPECT_EQ(0u, nodes->nodeCount());
}

TEST(UgDataNodes, IdsAreLookedUpAndReplaced)
{
    qln::PtrRef<DataNodes> nodes = new DataNodes(true);
    EXPECT_TRUE(nodes->hasNodeIds());
    nodes->resize(3);
    // Id 5 appears twice, and the lookup answers the first node that has it. Negative ids, as set
    // below, are accepted too.
    nodes->setNodeIds({5, 7, 5});
    EXPECT_EQ(0u, nodes->nodeIndex(5));
    EXPECT_EQ(1u, nodes->nodeIndex(7));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, nodes->nodeIndex(9));
    nodes->setNodeId(2, -4);
    EXPECT_EQ(-4, nodes->nodeId(2));
    EXPECT_EQ(-4, nodes->rawIdsPointer()[2]);

    qln::PtrRef<DataNodes> plain = new DataNodes(false);
    EXPECT_FALSE(plain->hasNodeIds());
    EXPECT_EQ(nullptr, plain->rawIdsPointer());
    plain->resize(2);
    const int ids[2] = {8, 9};
    // A full id list turns ids on in a container built without them, provided its length equals
    // the node count.
    plain->setNodeIds(ids, 2);
    EXPECT_TRUE(plain->hasNodeIds());
    EXPECT_EQ(9, plain->nodeId(1));

    // An empty container may be given an empty id list: ids are turned on.
    qln::PtrRef<DataNodes> empty = new DataNodes(false);
    empty->setNodeIds(std::vector<int>());
    EXPECT_TRUE(empty->hasNodeIds());
}

TEST(UgDataNodes, RefusedCallsChangeNothingAndStayInBounds)
{
    qln::PtrRef<DataNodes> nodes = new DataNodes(true);
    nodes->setNodes({qln::Vec3d(1, 1, 1), qln::Vec3d(2, 2, 2), qln::Vec3d(3, 3, 3), qln::Vec3d(4, 4, 4)});
    nodes->setNodeIds({1, 2, 3, 4});
    ugtest::ContinueAndRecord record;

    // Three ids for four nodes are refused as a whole. A partial copy would have turned the id of
    // node 2 into 9.
    nodes->setNodeIds({7, 8, 9});
    EXPECT_UG_CHECK(record, "nodeCount() == numIncomingIds",
                    "nodeIds array does not match nodeCount(). Set the node coordinates or call resize() before setNodeIds()");
    EXPECT_EQ(3, nodes->nodeId(2));
    record.clear();
    const int three[3] = {7, 8, 9};
    nodes->setNodeIds(three, 3);
    EXPECT_UG_CHECK(record, "", "nodeIds array does not match nodeCount(). Set the node coordinates or call resize() before setNodeIds()");
    EXPECT_EQ(4, nodes->nodeId(3));

    record.clear();
    // Index 4 is one past the end. Each of the four calls that use it fails one check, which gives
    // the count of 4.
    EXPECT_EQ(qln::Vec3d(), nodes->node(4));
    EXPECT_UG_CHECK(record, "nodeIndex < nodeCount()", "Invalid index");
    nodes->setNode(4, qln::Vec3d(9, 9, 9));
    EXPECT_EQ(-1, nodes->nodeId(4));
    nodes->setNodeId(4, 12);
    EXPECT_EQ(4u, record.count());

    record.clear();
    // 2147483648 nodes exceed the int range, so the call is refused and the four nodes stay.
    nodes->resize(size_t(1) << 31);
    EXPECT_UG_CHECK(record, "nodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max())", "");
    EXPECT_EQ(4u, nodes->nodeCount());

    // Mended: without ids the id operations answer their fallback instead
    // of reading an id array that does not exist.
    qln::PtrRef<DataNodes> plain = new DataNodes(false);
    plain->resize(2);
    record.clear();
    EXPECT_EQ(-1, plain->nodeId(0));
    EXPECT_UG_CHECK(record, "hasNodeIds()", "DataNodes has no ids");
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, plain->nodeIndex(0));
    // Unlike setNodeIds(), setting a single id does not turn ids on.
    plain->setNodeId(1, 5);
    EXPECT_FALSE(plain->hasNodeIds());
    EXPECT_EQ(3u, record.count());
}
