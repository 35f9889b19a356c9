#include "qlnUgResultInfo_p.h"

#include "qlnUgCheck_p.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"

namespace qln {
namespace ug {

namespace {

// The highest id seen per counted kind (scalar, vector, displacement,
// symmetric tensor); -1 before any.
int g_ugResultInfoIdCounters[4] = {-1, -1, -1, -1};

} // namespace

ResultInfo::ResultInfo() : m_pimpl(new ResultInfoPrivate) {}

ResultInfo::ResultInfo(ResultType type, int id, const qln::Str& name, ResultMapping mapping)
    : m_pimpl(new ResultInfoPrivate)
{
    m_pimpl->type = type;
    m_pimpl->id = id;
    m_pimpl->name = name;
    m_pimpl->resultMapping = mapping;
    updateOrGetNextId(type, id, true);
}

ResultInfo::ResultInfo(ResultType type, int id, const qln::Str& name, ResultMapping mapping, ResultType baseResultType,
                       int baseResultId, DeriveOperation deriveOperation)
    : ResultInfo(type, id, name, mapping)
{
    m_pimpl->baseResultType = baseResultType;
    m_pimpl->baseResultId = baseResultId;
    m_pimpl->deriveOperation = deriveOperation;
}

ResultInfo::ResultInfo(ResultType type, int id, const qln::Str& name, ResultMapping mapping,
                       std::vector<ResultInfo>& arguments, const CustomResultGenerator* generator)
    : ResultInfo(type, id, name, mapping)
{
    m_pimpl->customResultGenerator = generator;
    m_pimpl->customResultArguments = arguments;
}

ResultInfo::ResultInfo(ResultType type, const qln::Str& name, ResultMapping mapping,
                       std::vector<ResultInfo>& arguments, const CustomResultGenerator* generator)
    : ResultInfo(type, nextId(type), name, mapping, arguments, generator)
{
}

ResultInfo::ResultInfo(const ResultInfo& other) : m_pimpl(new ResultInfoPrivate(*other.m_pimpl)) {}

ResultInfo& ResultInfo::operator=(const ResultInfo& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

ResultInfo::~ResultInfo() = default;

ResultType ResultInfo::type() const { return m_pimpl->type; }
int ResultInfo::id() const { return m_pimpl->id; }
qln::Str ResultInfo::name() const { return m_pimpl->name; }
qln::Str ResultInfo::idString() const { return m_pimpl->idString; }
qln::Str ResultInfo::nature() const { return m_pimpl->nature; }
StrainType ResultInfo::strainType() const { return m_pimpl->strainType; }
ResultMapping ResultInfo::resultMapping() const { return m_pimpl->resultMapping; }
ResultType ResultInfo::baseResultType() const { return m_pimpl->baseResultType; }
int ResultInfo::baseResultId() const { return m_pimpl->baseResultId; }
DeriveOperation ResultInfo::deriveOperation() const { return m_pimpl->deriveOperation; }
const std::vector<int>& ResultInfo::sectionIds() const { return m_pimpl->sectionIds; }
qln::Str ResultInfo::resultCalculatorId() const { return m_pimpl->resultCalculatorId; }

qln::Str ResultInfo::attribute(const qln::Str& name) const
{
    const auto it = m_pimpl->attributes.find(name);
    return it == m_pimpl->attributes.end() ? qln::Str() : it->second;
}

std::vector<qln::Str> ResultInfo::attributeNames() const
{
    std::vector<qln::Str> names;
    names.reserve(m_pimpl->attributes.size());
    for (const auto& entry : m_pimpl->attributes) names.push_back(entry.first);
    return names;
}

std::vector<ResultInfo> ResultInfo::customResultArguments() const { return m_pimpl->customResultArguments; }
const CustomResultGenerator* ResultInfo::customResultGenerator() const { return m_pimpl->customResultGenerator.p(); }
bool ResultInfo::isValid() const { return m_pimpl->id != -1; }
bool ResultInfo::isCustom() const { return m_pimpl->customResultGenerator.notNull(); }

void ResultInfo::setName(const qln::Str& name) { m_pimpl->name = name; }
void ResultInfo::setIdString(const qln::Str& idString) { m_pimpl->idString = idString; }
void ResultInfo::setNature(const qln::Str& nature) { m_pimpl->nature = nature; }
void ResultInfo::setStrainType(StrainType strainType) { m_pimpl->strainType = strainType; }
void ResultInfo::setSectionIds(const std::vector<int>& sectionIds) { m_pimpl->sectionIds = sectionIds; }

void ResultInfo::setAttribute(const qln::Str& name, const qln::Str& value)
{
    m_pimpl->attributes.insert(std::make_pair(name, value));
}

void ResultInfo::setId(int id)
{
    m_pimpl->id = id;
    updateOrGetNextId(m_pimpl->type, id, true);
}

void ResultInfo::setCustomResultGenerator(const CustomResultGenerator* generator,
                                          const std::vector<ResultInfo>& arguments)
{
    m_pimpl->customResultGenerator = generator;
    m_pimpl->customResultArguments = arguments;
}

int ResultInfo::nextId(ResultType type) { return updateOrGetNextId(type, -1, false); }

int ResultInfo::updateOrGetNextId(ResultType type, int id, bool update)
{
    if (!QLNUG_CHECK_AS(type >= SCALAR && type <= SYMMETRIC_TENSOR, "0", nullptr)) return -1;
    int& counter = g_ugResultInfoIdCounters[type - SCALAR];
    if (!update) return counter + 1;
    if (id > counter) counter = id;
    return counter;
}

qln::Str ResultInfo::deriveOperationName(DeriveOperation operation)
{
    switch (operation)
    {
        case NOT_DERIVED: return "Not derived";
        case X_COMPONENT: return "X";
        case Y_COMPONENT: return "Y";
        case Z_COMPONENT: return "Z";
        case MAGNITUDE: return "Magnitude";
        case XX_COMPONENT: return "XX";
        case YY_COMPONENT: return "YY";
        case ZZ_COMPONENT: return "ZZ";
        case XY_COMPONENT: return "XY";
        case YZ_COMPONENT: return "YZ";
        case ZX_COMPONENT: return "ZX";
        case VON_MISES: return "vonMises";
        case PRINCIPAL_1:
        case PRINCIPAL_VECTOR_1: return "1st Principal";
        case PRINCIPAL_2:
        case PRINCIPAL_VECTOR_2: return "2nd Principal";
        case PRINCIPAL_3:
        case PRINCIPAL_VECTOR_3: return "3rd Principal";
        case DISPLACEMENT_VECTOR: return "Displacement Vector";
        case UNKNOWN_DERIVE_OPERATION: return "Unknown";
    }
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
    if (logger->isErrorEnabled())
        logger->error(zvl::String("Invalid derive operation : %1").arg(static_cast<int>(operation)), ZVL_CODE_LOCATION);
    return qln::Str();
}

bool ResultInfo::operator==(const ResultInfo& other) const
{
    const ResultInfoPrivate& a = *m_pimpl;
    const ResultInfoPrivate& b = *other.m_pimpl;
    return a.type == b.type && a.id == b.id && a.name == b.name && a.nature == b.nature &&
           a.resultMapping == b.resultMapping && a.baseResultType == b.baseResultType &&
           a.baseResultId == b.baseResultId && a.deriveOperation == b.deriveOperation &&
           a.resultCalculatorId == b.resultCalculatorId && a.customResultGenerator.p() == b.customResultGenerator.p() &&
           a.customResultArguments == b.customResultArguments;
}

} // namespace ug
} // namespace qln
