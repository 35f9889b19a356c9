#include "qlnUgPluginResultCalculator_p.h"

// A plug-in computes one value per call, so the host's share of the work is
// the packing around that call. Per computation the inputs are looked up in
// the model once; per part the host checks that all inputs hold the same
// number of values and takes each packed component (a scalar, or a vector's
// x, y or z) as a plain pointer with a stride; per value it copies the
// components into one reused input array in one flat loop and makes the one
// virtual call into the plug-in.
// The output arrays are allocated once per part at their final size, so
// nothing is allocated per value.
//
// A plug-in call that throws is stopped by the instance, which refuses
// every later call; the calculator logs the exception's text and answers
// false, so no part result is computed from a plug-in left half-way.
//
// Values are matched by index only: value v of the output comes from value v
// of every input's part result of the same part, and keeps their mapping.
// The output array is filled with the undefined value once per part and not
// reset between values, so a value the plug-in leaves unwritten repeats the
// previous one.

#include "kvcalCalculatorInstance.h"
#include "kvcalCalculatorParams.h"
#include "kvcalError.h"
#include "kvcalHostMetaData.h"
#include "kvcalInitOptions.h"
#include "kvcalPluginManager.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KROResultCalculatorParams.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"

#include <algorithm>
#include <cfloat>
#include <utility>

namespace {

KVCResultType ToKVCResultType(KRFEMResultType type)
{
    switch (type)
    {
        case KRFEM_RESTYPE_SCALAR: return KVC_RESULT_SCALAR;
        case KRFEM_RESTYPE_VECTOR: return KVC_RESULT_VECTOR;
        default: break;
    }
    ZVL_FAIL_MSG("Unhandled KRFEMResultType");
    return KVC_RESULT_SCALAR;
}

KRFEMResultType ToKRFEMResultType(KVCResultType type)
{
    switch (type)
    {
        case KVC_RESULT_SCALAR: return KRFEM_RESTYPE_SCALAR;
        case KVC_RESULT_VECTOR: return KRFEM_RESTYPE_VECTOR;
        default: break;
    }
    ZVL_FAIL_MSG("Unhandled KVCResultType");
    return KRFEM_RESTYPE_NONE;
}

KVCString ToKVCString(const KRString& text)
{
    return KVCString::fromUtf8(KRZvlConvertApi::toUtf8StdString(text).c_str());
}

KRString FromKVCString(const KVCString& text)
{
    return KRString(zvl::String::fromUtf8(text.utf8()));
}

// One input of the computation: the model result it reads.
struct PluginInputResult
{
    const KRDataScalarResult* scalar = nullptr;
    const KRDataVectorResult* vector = nullptr;
};

// Where each packed component of one part comes from: value v of component
// c is sources[c][v * strides[c]] (a vector's x, y and z are three
// components of stride 3), so packing is one flat loop.
struct PluginPackSources
{
    std::vector<const double*> sources;
    std::vector<size_t> strides;
};

// The inputs' values in part partIndex; the common value count, or 0 when an
// input has none there or the inputs disagree.
int GatherPluginInputPart(const std::vector<PluginInputResult>& inputs, int partIndex, PluginPackSources* pack)
{
    static_assert(sizeof(KRVector) == 3 * sizeof(double), "a vector is three packed doubles");
    pack->sources.clear();
    pack->strides.clear();
    int commonCount = -1;
    for (const PluginInputResult& input : inputs)
    {
        int count = 0;
        if (input.scalar)
        {
            const bool hasSlot = partIndex < input.scalar->GetNumParts();
            ZVL_ASSERT_AS(hasSlot, "partIndex < inputResult->GetNumParts()");
            const KRDataPartScalarResult* partResult = hasSlot ? input.scalar->GetPart(partIndex) : nullptr;
            const KRRealArray* values = partResult ? partResult->GetResults() : nullptr;
            if (values)
            {
                count = values->GetNumItems();
                pack->sources.push_back(values->GetDataPtr());
                pack->strides.push_back(1);
            }
        }
        else if (input.vector)
        {
            const bool hasSlot = partIndex < input.vector->GetNumParts();
            ZVL_ASSERT_AS(hasSlot, "partIndex < inputResult->GetNumParts()");
            const KRDataPartVectorResult* partResult = hasSlot ? input.vector->GetPart(partIndex) : nullptr;
            const KRVectorArray* vectors = partResult ? partResult->GetVectors() : nullptr;
            if (vectors && vectors->GetNumItems() > 0)
            {
                count = vectors->GetNumItems();
                const KRVector* first = vectors->GetDataPtr();
                for (const double* component : {&first->x, &first->y, &first->z})
                {
                    pack->sources.push_back(component);
                    pack->strides.push_back(3);
                }
            }
        }
        if (count <= 0 || (commonCount >= 0 && count != commonCount)) return 0;
        commonCount = count;
    }
    return commonCount > 0 ? commonCount : 0;
}

// Packs value v of every input and lets the plug-in compute one output.
inline void CalculatePluginValue(const kvcal::CalculatorInstance& calculator, const PluginPackSources& pack,
                                 size_t v, double* inputValues, size_t inputValueCount, double* outputValues,
                                 size_t outputValueCount)
{
    const double* const* sources = pack.sources.data();
    const size_t* strides = pack.strides.data();
    for (size_t c = 0; c < inputValueCount; ++c) inputValues[c] = sources[c][v * strides[c]];
    calculator.calculateValue(inputValues, inputValueCount, outputValues, outputValueCount);
}

} // namespace

// ---------------------------------------------------------------------------
// PluginResultCalculator

PluginResultCalculator::PluginResultCalculator(kvcal::CalculatorInstance* calculator)
    : m_calculator(calculator),
      m_initOk(false),
      m_resultMapping(KRFEM_RESMAPPING_UNKNOWN),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.comp.ImportCae")))
{
    ZVL_ASSERT(m_calculator);
}

PluginResultCalculator::~PluginResultCalculator()
{
    delete m_calculator;
}

bool PluginResultCalculator::initializeCalculator(const KRDatabaseMetaData& metaData, const KRString& initString,
                                                  const KRString& resultIdString, KRString* errorMessage)
{
    ZVL_ASSERT_RETURN(m_calculator, false);
    ZVL_ASSERT_RETURN(errorMessage, false);
    m_initOk = false;

    // The host's list: every scalar, then every vector, in metadata order.
    std::vector<const KRDataResultInfo*> srcResultInfos;
    for (KRFEMResultType type : {KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_VECTOR})
    {
        const KRDataResultInfoINPArray* srcResultInfoArr = metaData.GetResults(type);
        ZVL_ASSERT_AS(srcResultInfoArr, "srcResultInfoArr");
        if (!srcResultInfoArr) continue;
        for (int i = 0; i < srcResultInfoArr->GetSize(); ++i)
            if (const KRDataResultInfo* info = srcResultInfoArr->GetAt(i)) srcResultInfos.push_back(info);
    }

    kvcal::HostMetaData hostMetaData;
    for (const KRDataResultInfo* info : srcResultInfos)
        hostMetaData.addResultInfo(ToKVCResultType(info->GetResultType()), ToKVCString(info->GetName()));
    kvcal::InitOptions initOptions;
    initOptions.setOptions(ToKVCString(initString), ToKVCString(resultIdString));
    kvcal::Error error;

    // A calculator initialized again starts from fresh metadata.
    m_calcMetaData = kvcal::CalculatorMetaData();
    m_inputResultSpecArr.clear();
    m_resultMapping = KRFEM_RESMAPPING_UNKNOWN;
    if (!m_calculator->initialize(hostMetaData, initOptions, &m_calcMetaData, &error))
    {
        *errorMessage = FromKVCString(error.errorString());
        return false;
    }

    const std::vector<size_t>& inputIndices = m_calcMetaData.inputResultIndices();
    if (inputIndices.empty())
    {
        if (m_logger->isErrorEnabled())
            m_logger->error(zvl::String("No input results specified for calculator '%1'")
                                .arg(zvl::String::fromUtf8(m_calculator->calculatorId().c_str())),
                            ZVL_CODE_LOCATION);
        return false;
    }
    for (size_t index : inputIndices)
    {
        if (index >= srcResultInfos.size())
        {
            if (m_logger->isErrorEnabled())
                m_logger->error(zvl::String("The specified input result index %1 is invalid")
                                    .arg(static_cast<unsigned long long>(index)),
                                ZVL_CODE_LOCATION);
            return false;
        }
    }
    const KRFEMResultMappingType mapping = srcResultInfos[inputIndices[0]]->GetMappingType();
    for (size_t index : inputIndices)
    {
        if (srcResultInfos[index]->GetMappingType() != mapping)
        {
            if (m_logger->isErrorEnabled())
                m_logger->error(zvl::String("The specified input results do not all have the same result mapping"),
                                ZVL_CODE_LOCATION);
            return false;
        }
    }

    for (size_t index : inputIndices)
    {
        const KRDataResultInfo* info = srcResultInfos[index];
        m_inputResultSpecArr.push_back(InputResultSpec{info->GetResultType(), info->GetID()});
    }
    m_resultMapping = mapping;
    m_initOk = true;
    return true;
}

KRString PluginResultCalculator::calculatorIdString() const
{
    ZVL_ASSERT_RETURN(m_calculator, KRString(L""));
    // Read as UTF-8 like every other text of the plug-in, so the id matches
    // the one its factory is registered under.
    return KRString(zvl::String::fromUtf8(m_calculator->calculatorId().c_str()));
}

KRString PluginResultCalculator::outputResultName() const
{
    ZVL_ASSERT_AS(m_initOk, "m_initOk");
    return FromKVCString(m_calcMetaData.outputResultName());
}

KRFEMResultType PluginResultCalculator::outputResultType() const
{
    ZVL_ASSERT_AS(m_initOk, "m_initOk");
    return ToKRFEMResultType(m_calcMetaData.outputResultType());
}

KRString PluginResultCalculator::outputResultIdString() const
{
    ZVL_ASSERT_AS(m_initOk, "m_initOk");
    return FromKVCString(m_calcMetaData.outputResultIdString());
}

KRResultCalculator::InputResultSpec PluginResultCalculator::inputResultSpec(size_t index) const
{
    ZVL_ASSERT_AS(index < m_inputResultSpecArr.size(), "index < m_inputResultSpecArr.size()");
    if (index >= m_inputResultSpecArr.size()) return InputResultSpec{KRFEM_RESTYPE_NONE, -1};
    return m_inputResultSpecArr[index];
}

void PluginResultCalculator::getCalculatorParams(KRResultCalculatorParams* params) const
{
    ZVL_ASSERT_RETURN(m_calculator, );
    ZVL_ASSERT_RETURN(params, );
    kvcal::CalculatorParams pluginParams;
    m_calculator->getCalculatorParams(&pluginParams);
    if (pluginThrew())
        return;
    std::vector<std::pair<KVCString, double>> pairs;
    pluginParams.allKeyValuePairs(&pairs);
    for (const auto& pair : pairs) params->setValue(zvl::String::fromUtf8(pair.first.utf8()), pair.second);
}

bool PluginResultCalculator::setCalculatorParams(const KRResultCalculatorParams& params)
{
    ZVL_ASSERT_RETURN(m_calculator, false);
    std::vector<std::pair<zvl::String, double>> pairs;
    params.allKeyValuePairs(&pairs);
    kvcal::CalculatorParams pluginParams;
    for (const auto& pair : pairs)
        pluginParams.setValue(KVCString::fromUtf8(pair.first.toUtf8().ptr()), pair.second);
    const bool accepted = m_calculator->setCalculatorParams(pluginParams);
    return !pluginThrew() && accepted;
}

bool PluginResultCalculator::pluginThrew() const
{
    if (!m_calculator->failed())
        return false;
    if (!m_throwLogged && m_logger->isErrorEnabled())
        m_logger->error(zvl::String::fromUtf8(m_calculator->failure().c_str()), ZVL_CODE_LOCATION);
    m_throwLogged = true;
    return true;
}

bool PluginResultCalculator::calculateResultForModel(const KRResultID& resultId, bool nodeAveraged,
                                                     KRDataFEMModel* model) const
{
    ZVL_ASSERT_RETURN(model, false);
    ZVL_ASSERT_RETURN(m_calculator, false);
    switch (outputResultType())
    {
        case KRFEM_RESTYPE_SCALAR:
        {
            model->DeleteScalarByID(resultId);
            zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
            result->SetID(resultId);
            if (!computeScalarResult(*model, result.p())) return false;
            if (nodeAveraged) result->ComputeNodeAverage(model->GetGeometry());
            model->AddScalar(result.p());
            return true;
        }
        case KRFEM_RESTYPE_VECTOR:
        {
            model->DeleteVectorByID(resultId);
            zvl::ref<KRDataVectorResult> result(new KRDataVectorResult);
            result->SetID(resultId);
            if (!computeVectorResult(*model, result.p())) return false;
            model->AddVector(result.p());
            return true;
        }
        default: break;
    }
    ZVL_FAIL_MSG("Invalid result type");
    return false;
}

namespace {

// What both kinds of output need before the first part: the inputs found in
// the model and the packing length. False when a precondition fails.
bool PreparePluginInputs(const KRDataFEMModel& model, KRFEMResultMappingType mapping,
                         const std::vector<KRResultCalculator::InputResultSpec>& specs,
                         std::vector<PluginInputResult>* inputs, size_t* inputValueCount)
{
    const KRDataFEMGeometry* geometry = model.GetGeometry();
    ZVL_ASSERT_AS(geometry, "geometry");
    ZVL_ASSERT_AS(mapping != KRFEM_RESMAPPING_UNKNOWN, "m_resultMapping != KRFEM_RESMAPPING_UNKNOWN");
    if (!geometry || mapping == KRFEM_RESMAPPING_UNKNOWN) return false;

    size_t numInputValues = 0;
    for (const KRResultCalculator::InputResultSpec& spec : specs)
        numInputValues += spec.resultType == KRFEM_RESTYPE_VECTOR ? 3 : 1;
    ZVL_ASSERT_AS(numInputValues > 0, "numInputValues > 0");
    if (numInputValues == 0) return false;

    inputs->assign(specs.size(), PluginInputResult());
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const KRResultID id(specs[i].resultId, -1);
        const bool vector = specs[i].resultType == KRFEM_RESTYPE_VECTOR;
        const int modelResultIndex = vector ? model.GetVectorIndex(id) : model.GetScalarIndex(id);
        ZVL_ASSERT_AS(modelResultIndex >= 0, "modelResultIndex >= 0");
        if (modelResultIndex < 0) return false;
        if (vector)
            (*inputs)[i].vector = model.GetVector(modelResultIndex);
        else
            (*inputs)[i].scalar = model.GetScalar(modelResultIndex);
        if (!(*inputs)[i].vector && !(*inputs)[i].scalar) return false;
    }
    *inputValueCount = numInputValues;
    return true;
}

} // namespace

bool PluginResultCalculator::computeScalarResult(const KRDataFEMModel& model, KRDataScalarResult* result) const
{
    std::vector<PluginInputResult> inputs;
    size_t inputValueCount = 0;
    if (!PreparePluginInputs(model, m_resultMapping, m_inputResultSpecArr, &inputs, &inputValueCount)) return false;

    std::vector<double> inputValues(inputValueCount);
    PluginPackSources pack;
    pack.sources.reserve(inputValueCount);
    pack.strides.reserve(inputValueCount);
    double output = DBL_MAX;
    const int numParts = model.GetGeometry()->GetNumParts();
    for (int p = 0; p < numParts; ++p)
    {
        const int count = GatherPluginInputPart(inputs, p, &pack);
        if (count == 0)
        {
            result->AddPart(nullptr);
            continue;
        }
        KRRealArray* values = new KRRealArray;
        values->Alloc(count, -1, true);
        double* out = values->GetDataPtr();
        output = DBL_MAX;
        for (int v = 0; v < count; ++v)
        {
            CalculatePluginValue(*m_calculator, pack, static_cast<size_t>(v), inputValues.data(), inputValueCount, &output, 1);
            out[v] = output;
        }
        if (pluginThrew())
        {
            delete values;
            return false;
        }
        zvl::ref<KRDataPartScalarResult> partResult(new KRDataPartScalarResult);
        partResult->SetResultMapping(m_resultMapping);
        partResult->SetResults(values);
        result->AddPart(partResult.p());
    }
    return true;
}

bool PluginResultCalculator::computeVectorResult(const KRDataFEMModel& model, KRDataVectorResult* result) const
{
    std::vector<PluginInputResult> inputs;
    size_t inputValueCount = 0;
    if (!PreparePluginInputs(model, m_resultMapping, m_inputResultSpecArr, &inputs, &inputValueCount)) return false;

    std::vector<double> inputValues(inputValueCount);
    PluginPackSources pack;
    pack.sources.reserve(inputValueCount);
    pack.strides.reserve(inputValueCount);
    double output[3];
    const int numParts = model.GetGeometry()->GetNumParts();
    for (int p = 0; p < numParts; ++p)
    {
        const int count = GatherPluginInputPart(inputs, p, &pack);
        if (count == 0)
        {
            result->AddPart(nullptr);
            continue;
        }
        KRVectorArray* vectors = new KRVectorArray;
        vectors->Alloc(count, -1, true);
        KRVector* out = vectors->GetDataPtr();
        std::fill(output, output + 3, DBL_MAX);
        for (int v = 0; v < count; ++v)
        {
            CalculatePluginValue(*m_calculator, pack, static_cast<size_t>(v), inputValues.data(), inputValueCount, output, 3);
            out[v].x = output[0];
            out[v].y = output[1];
            out[v].z = output[2];
        }
        if (pluginThrew())
        {
            delete vectors;
            return false;
        }
        zvl::ref<KRDataPartVectorResult> partResult(new KRDataPartVectorResult);
        partResult->SetResultMapping(m_resultMapping);
        partResult->SetVectors(vectors);
        result->AddPart(partResult.p());
    }
    return true;
}

// ---------------------------------------------------------------------------
// PluginResultCalculatorFactory

PluginResultCalculatorFactory::PluginResultCalculatorFactory(kvcal::PluginManager* manager, size_t calculatorIndex)
    : m_pluginManager(manager), m_calculatorIndex(calculatorIndex)
{
    ZVL_ASSERT(m_pluginManager);
    ZVL_ASSERT(m_pluginManager && m_calculatorIndex < m_pluginManager->calculatorCount());
    if (m_pluginManager && m_calculatorIndex < m_pluginManager->calculatorCount())
        m_calculatorId = m_pluginManager->calculatorId(m_calculatorIndex);
}

PluginResultCalculatorFactory::~PluginResultCalculatorFactory() = default;

zvl::ref<KRResultCalculator> PluginResultCalculatorFactory::createNewCalculatorInstance() const
{
    if (!m_pluginManager || m_calculatorIndex >= m_pluginManager->calculatorCount() ||
        m_pluginManager->calculatorId(m_calculatorIndex) != m_calculatorId)
        return nullptr;
    kvcal::CalculatorInstance* instance = m_pluginManager->createCalculatorInstance(m_calculatorIndex);
    if (!instance) return nullptr;
    return zvl::ref<KRResultCalculator>(new PluginResultCalculator(instance));
}
