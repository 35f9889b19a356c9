/*
 * Stores the item dimensions that a generation announces, so that a derived class can read them
 * while it computes. The generator sets the input and then the output dimensions before its first
 * computeItem call.
 */
#include "qlnUgCustomResultFunction.h"

#include "qlnUgCheck_p.h"

namespace qln {
namespace ug {

class CustomResultFunctionPrivate
{
public:
    std::vector<size_t> inputDimensions;
    size_t outputDimension = static_cast<size_t>(-1);
};

CustomResultFunction::CustomResultFunction() : m_pimpl(new CustomResultFunctionPrivate) {}
CustomResultFunction::~CustomResultFunction() = default;

// The default generation discards this answer, so false does not stop the remaining items.
bool CustomResultFunction::computeItem(const std::vector<const double*>&, double*) { return false; }

void CustomResultFunction::setInputDimensions(const std::vector<size_t>& inputDimensions)
{
    m_pimpl->inputDimensions = inputDimensions;
}

void CustomResultFunction::setOutputDimension(size_t outputDimension) { m_pimpl->outputDimension = outputDimension; }
size_t CustomResultFunction::inputCount() const { return m_pimpl->inputDimensions.size(); }

size_t CustomResultFunction::inputDimension(size_t argumentIndex) const
{
    // With dimensions {1, 3}, index 1 answers 3 and index 2 fails the check.
    if (!QLNUG_CHECK(argumentIndex < m_pimpl->inputDimensions.size(), "Argument index is out of bounds")) return 0;
    return m_pimpl->inputDimensions[argumentIndex];
}

size_t CustomResultFunction::outputDimension() const { return m_pimpl->outputDimension; }

} // namespace ug
} // namespace qln
