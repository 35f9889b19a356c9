#include "qlnUgCustomResultGenerator_p.h"

#include "qlnUgCheck_p.h"

namespace qln {
namespace ug {

CustomResultGenerator::CustomResultGenerator(size_t argCount) : m_pimpl(new CustomResultGeneratorPrivate)
{
    QLNUG_CHECK(argCount > 0, nullptr);
    m_pimpl->argumentCount = argCount;
    m_pimpl->argumentTypes.assign(argCount, ANY_RESULT_TYPE);
}

CustomResultGenerator::CustomResultGenerator() : m_pimpl(new CustomResultGeneratorPrivate) {}

CustomResultGenerator::~CustomResultGenerator() = default;

bool CustomResultGenerator::operator==(const CustomResultGenerator& other) const
{
    return m_pimpl->argumentTypes == other.m_pimpl->argumentTypes &&
           m_pimpl->argumentCount == other.m_pimpl->argumentCount &&
           m_pimpl->function.p() == other.m_pimpl->function.p();
}

size_t CustomResultGenerator::argumentCount() const { return m_pimpl->argumentCount; }

// A default-constructed generator declares the largest count but holds no
// kinds, so the declared count alone does not keep an index inside the list:
// the index is checked against the list as well.
ResultType CustomResultGenerator::argumentType(size_t index) const
{
    if (!QLNUG_CHECK(index < m_pimpl->argumentCount, nullptr)) return UNKNOWN_RESULT_TYPE;
    if (!QLNUG_CHECK(index < m_pimpl->argumentTypes.size(), nullptr)) return UNKNOWN_RESULT_TYPE;
    return m_pimpl->argumentTypes[index];
}

void CustomResultGenerator::setArgumentType(size_t index, ResultType type)
{
    if (!QLNUG_CHECK(index < m_pimpl->argumentCount, nullptr)) return;
    if (!QLNUG_CHECK(index < m_pimpl->argumentTypes.size(), nullptr)) return;
    m_pimpl->argumentTypes[index] = type;
}

void CustomResultGenerator::setFunction(CustomResultFunction* function) { m_pimpl->function = function; }
CustomResultFunction* CustomResultGenerator::function() const { return m_pimpl->function.p(); }
bool CustomResultGenerator::hasFunction() const { return m_pimpl->function.notNull(); }

} // namespace ug
} // namespace qln
