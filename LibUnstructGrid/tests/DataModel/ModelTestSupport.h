#pragma once

// Geometries, models and results built in the tests of FEM models, states
// and data sets: parts that are rows of unit hexahedra, geometries over
// them, and results given slot by slot as plain lists.

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "PartTestSupport.h"

#include <optional>
#include <ostream>
#include <vector>

// Readable vectors in failure messages.
inline void PrintTo(const KRVector& v, std::ostream* pOut)
{
    *pOut << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace krtest {

using GeometryRef = zvl::ref<KRDataFEMGeometry>;
using ModelRef = zvl::ref<KRDataFEMModel>;
using PartRef = zvl::ref<KRDataFEMPart>;

// A row of iNumElements unit hexahedra along x, moved by the offset; the
// nodes carry no ids.
inline PartRef MakeRowPart(int iID, int iNumElements, const KRVector& offset = KRVector(0, 0, 0))
{
    const HexGrid grid{iNumElements, 1, 1};
    zvl::ref<KRDataFEMElements> block(MakeHexBlock(grid));
    zvl::ref<KRNodes> nodes(MakeGridNodes(grid));
    nodes->DisplaceNodes(offset);
    return PartRef(MakePart(iID, block.p(), nodes.p()));
}

// A geometry with an id over the parts (null: an empty slot).
inline GeometryRef MakeGeometry(int iID, const std::vector<KRDataFEMPart*>& parts)
{
    GeometryRef geometry(new KRDataFEMGeometry);
    geometry->SetID(iID);
    for (KRDataFEMPart* pPart : parts)
        geometry->AddPart(pPart);
    return geometry;
}

inline ModelRef MakeModel(int iID, KRDataFEMGeometry* pGeometry)
{
    ModelRef model(new KRDataFEMModel);
    model->SetID(iID);
    model->SetGeometry(pGeometry);
    return model;
}

// One per-part entry of a result: its mapping and values.
template <class T>
struct PartValues
{
    KRFEMResultMappingType mapping;
    std::vector<T> values;
};
template <class T>
using Slots = std::vector<std::optional<PartValues<T>>>;

inline zvl::ref<KRDataPartScalarResult> MakePartScalars(const PartValues<double>& part)
{
    zvl::ref<KRDataPartScalarResult> result(new KRDataPartScalarResult);
    KRRealArray afValues;
    for (double fValue : part.values)
        afValues.AddGrow(fValue);
    result->CopyResults(afValues);
    result->SetResultMapping(part.mapping);
    return result;
}

inline zvl::ref<KRDataPartVectorResult> MakePartVectors(const PartValues<KRVector>& part)
{
    zvl::ref<KRDataPartVectorResult> result(new KRDataPartVectorResult);
    KRVectorArray aVectors;
    for (const KRVector& vector : part.values)
        aVectors.AddGrow(vector);
    result->CopyVectors(aVectors);
    result->SetResultMapping(part.mapping);
    return result;
}

// A result with an id and one slot per entry (nullopt: an empty slot).
template <class TResult, class T, class MakePart>
zvl::ref<TResult> MakeResult(KRResultID id, const Slots<T>& slots, MakePart makePart)
{
    zvl::ref<TResult> result(new TResult);
    result->SetID(id);
    for (const auto& slot : slots)
        result->AddPart(slot ? makePart(*slot).p() : nullptr);
    return result;
}

inline zvl::ref<KRDataScalarResult> MakeScalarResult(KRResultID id, const Slots<double>& slots)
{
    return MakeResult<KRDataScalarResult>(id, slots, MakePartScalars);
}

inline zvl::ref<KRDataVectorResult> MakeVectorResult(KRResultID id, const Slots<KRVector>& slots)
{
    return MakeResult<KRDataVectorResult>(id, slots, MakePartVectors);
}

// Displaced positions per slot (nullopt: an empty slot).
inline zvl::ref<KRDataDisplacements> MakeDisplacements(int iID,
                                                     const std::vector<std::optional<std::vector<KRVector>>>& slots)
{
    zvl::ref<KRDataDisplacements> result(new KRDataDisplacements);
    result->SetID(iID);
    for (const auto& slot : slots)
    {
        if (!slot)
        {
            result->AddPart(nullptr);
            continue;
        }
        zvl::ref<KRNodes> nodes(MakeNodes(*slot));
        zvl::ref<KRDataPartDisplacements> part(new KRDataPartDisplacements);
        part->SetNodes(nodes.p());
        result->AddPart(part.p());
    }
    return result;
}

// The positions of a node array.
inline std::vector<KRVector> Positions(const KRNodes* pNodes)
{
    std::vector<KRVector> positions;
    for (int i = 0; pNodes && i < pNodes->GetNumNodes(); ++i)
        positions.push_back(pNodes->Get(i));
    return positions;
}

// The positions of a part's nodes, each moved by the offset.
inline std::vector<KRVector> MovedPositions(const KRDataFEMPart& part, const KRVector& offset)
{
    std::vector<KRVector> positions = Positions(part.GetNodes());
    for (KRVector& position : positions)
        position += offset;
    return positions;
}

} // namespace krtest
