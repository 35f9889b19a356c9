#pragma once

// Host readers for the reader data source tests, as a host would write
// them: a generated mesh with results of every kind that counts each call,
// one that renews its geometry for every state, one that fails on demand,
// and one that overrides none of the optional reads.

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataReader.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgError.h"

#include "qlnMat4d.h"
#include "qlnPtrRef.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ugtest {

using namespace qln::ug;

// Every geometry has partCount parts (ids 10, 20, ...), each a row of
// hexasPerPart hexahedra along x; node i of a part lies at
// (i / 4, (i % 4) / 2, i % 2) plus the part index on z.
//
// Results (values depend on the state id s, part index p, item index i):
//   scalar 1 "Temperature" per node: 100 s + 10 p + i + scalarShift
//   scalar 5 "Pressure" per element: s + p + scalarShift
// (scalarShift, 0 unless a test changes it, stands for the file's data
// changing between reads.)
//   vector 2 "Velocity" per node: (s, i, 0)
//   displacement 1 "Displacement": node position + (s, 2 s, 0)
//   symmetric tensor 1 "Stress" per element: (s, 2 s, 3 s, 0, 0, 0)
class UgCountingReader : public DataReader
{
public:
    bool open(const qln::Str& filename, Error* error) override
    {
        ++calls["open"];
        openedNames.push_back(filename.toStdString());
        return !fail("open", error);
    }
    void close() override { ++calls["close"]; }
    size_t geometryCount() override { return geometries; }
    bool initializeDirectory(DataSourceDirectory* directory, Error* error) override
    {
        ++calls["initializeDirectory"];
        for (size_t g = 0; g < geometries; ++g)
            for (size_t p = 0; p < partCount; ++p)
                directory->setPartInfo(g, PartInfo(partId(p), qln::Str("Part ") + qln::Str::number(static_cast<int>(p))));
        for (int s : stateIds) directory->setStateInfo(StateInfo(s, qln::Str("State ") + qln::Str::number(s), StateInfo::TIME, s * 0.5));
        if (withResults)
        {
            directory->setScalarResultInfo(ResultInfo(SCALAR, 1, temperatureName, PER_NODE));
            directory->setScalarResultInfo(ResultInfo(SCALAR, 5, "Pressure", PER_ELEMENT));
            directory->setVectorResultInfo(ResultInfo(VECTOR, 2, "Velocity", PER_NODE));
            directory->setDisplacementResultInfo(ResultInfo(DISPLACEMENT, 1, "Displacement", PER_NODE));
            directory->setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, 1, "Stress", PER_ELEMENT));
        }
        directory->setTransformationResult(true);
        return !fail("initializeDirectory", error);
    }
    bool hasNewGeometryForEachState(size_t) const override { return false; }
    bool readGeometry(int stateId, size_t geometryIndex, DataGeometry* geometry, Error* error) override
    {
        ++calls["readGeometry"];
        if (fail("readGeometry", error)) return false;
        for (size_t p = 0; p < partCount; ++p)
        {
            qln::PtrRef<DataPart> part = new DataPart(partId(p));
            qln::PtrRef<DataNodes> nodes = new DataNodes(false);
            std::vector<qln::Vec3d> positions;
            for (size_t i = 0; i < nodeCount(); ++i) positions.push_back(position(p, i));
            nodes->setNodes(positions);
            qln::PtrRef<DataElements> elements = new DataElements(false, 0);
            for (size_t e = 0; e < hexasPerPart; ++e)
            {
                const unsigned int b = static_cast<unsigned int>(4 * e);
                elements->addElement(Element::HEXAHEDRONS, {b, b + 4, b + 6, b + 2, b + 1, b + 5, b + 7, b + 3});
            }
            part->setNodes(nodes.p());
            part->setElements(elements.p());
            geometry->addPart(part.p());
        }
        return true;
    }
    bool readScalarResult(int stateId, size_t geometryIndex, int resultId, DataResultScalar* result, Error* error) override
    {
        ++calls["readScalarResult"];
        if (fail("readScalarResult", error)) return false;
        for (size_t p = 0; p < partCount; ++p)
        {
            qln::PtrRef<DataPartScalar> part = new DataPartScalar;
            std::vector<double> values;
            if (resultId == 1)
                for (size_t i = 0; i < nodeCount(); ++i) values.push_back(100.0 * stateId + 10.0 * p + i + scalarShift);
            else
                values.assign(hexasPerPart, static_cast<double>(stateId) + p + scalarShift);
            part->setValues(values);
            result->addPart(part.p());
        }
        return true;
    }
    bool readVectorResult(int stateId, size_t, int, DataResultVector* result, Error* error) override
    {
        ++calls["readVectorResult"];
        if (fail("readVectorResult", error)) return false;
        for (size_t p = 0; p < partCount; ++p)
        {
            qln::PtrRef<DataPartVector> part = new DataPartVector;
            std::vector<qln::Vec3d> values;
            for (size_t i = 0; i < nodeCount(); ++i) values.push_back(qln::Vec3d(stateId, static_cast<double>(i), 0));
            part->setValues(values);
            result->addPart(part.p());
        }
        return true;
    }
    bool readDisplacementResult(int stateId, size_t, int, DataResultDisplacement* result, Error* error) override
    {
        ++calls["readDisplacementResult"];
        if (fail("readDisplacementResult", error)) return false;
        for (size_t p = 0; p < partCount; ++p)
        {
            qln::PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
            std::vector<qln::Vec3d> values;
            for (size_t i = 0; i < nodeCount(); ++i)
            {
                const qln::Vec3d at = position(p, i);
                values.push_back(qln::Vec3d(at.x() + stateId, at.y() + 2.0 * stateId, at.z()));
            }
            part->setValues(values);
            result->addPart(part.p());
        }
        return true;
    }
    bool readSymmetricTensorResult(int stateId, size_t, int, DataResultSymmetricTensor* result, Error* error) override
    {
        ++calls["readSymmetricTensorResult"];
        if (fail("readSymmetricTensorResult", error)) return false;
        for (size_t p = 0; p < partCount; ++p)
        {
            qln::PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
            std::vector<double> values;
            for (size_t e = 0; e < hexasPerPart; ++e)
                for (double c : {1.0, 2.0, 3.0, 0.0, 0.0, 0.0}) values.push_back(c * stateId);
            part->setValues(values.data(), hexasPerPart);
            result->addPart(part.p());
        }
        return true;
    }
    bool readTransformationResult(int, size_t, DataResultTransformation* result, Error* error) override
    {
        ++calls["readTransformationResult"];
        if (fail("readTransformationResult", error)) return false;
        for (size_t p = 0; p < partCount; ++p) result->addPart(qln::Mat4d());
        return true;
    }

    static int partId(size_t p) { return static_cast<int>(10 * (p + 1)); }
    size_t nodeCount() const { return 4 * (hexasPerPart + 1); }
    qln::Vec3d position(size_t p, size_t i) const
    {
        return qln::Vec3d(static_cast<double>(i / 4), static_cast<double>((i % 4) / 2), static_cast<double>(i % 2 + p));
    }

    size_t geometries = 1;
    size_t partCount = 2;
    size_t hexasPerPart = 2;
    bool withResults = true;
    double scalarShift = 0.0;
    qln::Str temperatureName = "Temperature";
    std::vector<int> stateIds = {1, 2, 3};
    std::map<std::string, int> calls;
    std::vector<std::string> openedNames;

protected:
    // The reader that fails on demand answers false here for the named reads.
    virtual bool fail(const char*, Error*) { return false; }
};

class UgRenewingReader : public UgCountingReader
{
public:
    bool hasNewGeometryForEachState(size_t) const override { return true; }
};

// Fails the operations named in failing, setting failCode on the error it
// is given.
class UgFailingReader : public UgCountingReader
{
public:
    std::set<std::string> failing;
    Error::Code failCode = Error::ERR_FILE_READ;

protected:
    bool fail(const char* operation, Error* error) override
    {
        if (!failing.count(operation)) return false;
        Error::safeSetErrorCode(error, failCode);
        return true;
    }
};

// Overrides only what a reader must: every optional read keeps the default.
class UgMinimalReader : public DataReader
{
public:
    bool open(const qln::Str&, Error*) override { return true; }
    void close() override {}
    size_t geometryCount() override { return 1; }
    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        directory->setPartInfo(0, PartInfo(10, "Part"));
        directory->setScalarResultInfo(ResultInfo(SCALAR, 1, "Temperature", PER_NODE));
        directory->setVectorResultInfo(ResultInfo(VECTOR, 1, "Velocity", PER_NODE));
        directory->setDisplacementResultInfo(ResultInfo(DISPLACEMENT, 1, "Displacement", PER_NODE));
        directory->setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, 1, "Stress", PER_NODE));
        directory->setStateInfo(StateInfo(1, "State 1", 0.0));
        return true;
    }
    bool readGeometry(int, size_t, DataGeometry* geometry, Error*) override
    {
        qln::PtrRef<DataPart> part = new DataPart(10);
        qln::PtrRef<DataNodes> nodes = new DataNodes(false);
        nodes->setNodes(std::vector<qln::Vec3d>{qln::Vec3d(0, 0, 0)});
        part->setNodes(nodes.p());
        geometry->addPart(part.p());
        return true;
    }
};

} // namespace ugtest
