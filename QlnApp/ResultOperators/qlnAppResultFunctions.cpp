// The per-item formulas. Each runs once per item of every part of a state,
// so each reads through the given pointers, writes through the output
// pointer and allocates nothing; the component loops are short and plain,
// with a straight path for scalars. The tensor formulas set each item into
// a working tensor of their own object, made once with it: no tensor is
// constructed per item, and no state is shared between objects, so two
// results never work on one tensor.

#include "ResultOperators/qlnAppResultFunctions_p.h"

#include "qlnAppMathFunctionCallBack.h"

#include "qlnSymmetricTensor.h"
#include "qlnVector.h"
#include "zvlConstants.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace qln {
namespace app {

namespace {

constexpr double kFunctionUndefined = zvl::UNDEFINED_DOUBLE;

inline bool isUndefined(double value)
{
    return value == kFunctionUndefined;
}

inline uint64_t bitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline double fromBits(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Layout hints for the paths run once per item: the usual case falls
// through, so that an item takes no branch before its result, only the
// call into the function and the return.
inline bool usually(bool condition)
{
    return __builtin_expect(condition, true);
}

inline bool rarely(bool condition)
{
    return __builtin_expect(condition, false);
}

// The scalar paths run once per item of millions: the undefined value has
// a single bit pattern, so it is told by an integer compare (no unordered
// floating compare and its flags), and the result is computed at once and
// replaced by the undefined value through a select, not a branch.
inline double definedOr(bool undefined, double result)
{
    const uint64_t bits = undefined ? bitsOf(kFunctionUndefined) : bitsOf(result);
    return fromBits(bits);
}

// out[i] = op(a[i]) for each component, undefined where a[i] is.
template <class Op>
void applyDefined(const double* a, double* out, unsigned long n, Op op)
{
    // Scalars are the common case: one straight path without the loop.
    if (usually(n == 1))
    {
        const double x = a[0];
        out[0] = definedOr(bitsOf(x) == bitsOf(kFunctionUndefined), op(x));
        return;
    }
    for (unsigned long i = 0; i < n; ++i) out[i] = isUndefined(a[i]) ? kFunctionUndefined : op(a[i]);
}

// out[i] = op(a[i], b[i]) for each component, undefined where either is.
template <class Op>
void combineDefined(const double* a, const double* b, double* out, unsigned long n, Op op)
{
    if (usually(n == 1))
    {
        const double x = a[0], y = b[0];
        const uint64_t undefined = bitsOf(kFunctionUndefined);
        const bool xUndefined = bitsOf(x) == undefined;
        const bool yUndefined = bitsOf(y) == undefined;
        out[0] = definedOr(xUndefined || yUndefined, op(x, y));
        return;
    }
    for (unsigned long i = 0; i < n; ++i)
        out[i] = isUndefined(a[i]) || isUndefined(b[i]) ? kFunctionUndefined : op(a[i], b[i]);
}

// The first argument's component, replaced by a later one only when
// `better` says so (strictly smaller or greater), component by component.
template <class Better>
bool selectComponents(const std::vector<const double*>& inputs, double* output, unsigned long n, Better better)
{
    if (inputs.empty())
    {
        output[0] = 0.0;
        return false;
    }
    for (unsigned long i = 0; i < n; ++i)
    {
        double chosen = inputs[0][i];
        for (size_t j = 1; j < inputs.size(); ++j)
            if (better(inputs[j][i], chosen)) chosen = inputs[j][i];
        output[i] = chosen;
    }
    return true;
}

void setTensor(qln::SymmetricTensor& tensor, const double* c)
{
    tensor.set(c[0], c[1], c[2], c[3], c[4], c[5]);
}

} // namespace

SumFunction::~SumFunction() = default;
SubtractFunction::~SubtractFunction() = default;
OppositeFunction::~OppositeFunction() = default;
DivisionOfScalars::~DivisionOfScalars() = default;
PerItemProduct::~PerItemProduct() = default;
CrossProduct::~CrossProduct() = default;
MultiplyByConstantFunction::~MultiplyByConstantFunction() = default;
AddConstantFunction::~AddConstantFunction() = default;
SubtractConstantFunction::~SubtractConstantFunction() = default;
DivideByConstantFunction::~DivideByConstantFunction() = default;
ExtractComponentFunction::~ExtractComponentFunction() = default;
ApplyMathFunction::~ApplyMathFunction() = default;
L1NormFunction::~L1NormFunction() = default;
L2NormFunction::~L2NormFunction() = default;
AverageFunction::~AverageFunction() = default;
MinFunction::~MinFunction() = default;
MaxFunction::~MaxFunction() = default;
VonMisesFunction::~VonMisesFunction() = default;
PrincipalsFunction::~PrincipalsFunction() = default;

bool SumFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 2)) return false;
    combineDefined(inputs[0], inputs[1], output, m_componentCount, [](double a, double b) { return a + b; });
    return true;
}

bool SubtractFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 2)) return false;
    combineDefined(inputs[0], inputs[1], output, m_componentCount, [](double a, double b) { return a - b; });
    return true;
}

bool OppositeFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1)) return false;
    applyDefined(inputs[0], output, m_componentCount, [](double a) { return -a; });
    return true;
}

bool DivisionOfScalars::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 2)) return false;
    const double a = inputs[0][0];
    const double b = inputs[1][0];
    output[0] = isUndefined(a) || isUndefined(b) || b == 0.0 ? kFunctionUndefined : a / b;
    return true;
}

bool PerItemProduct::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 2)) return false;
    const double* a = inputs[0];
    const double* b = inputs[1];
    if (m_componentCount == 1)
    {
        output[0] = isUndefined(a[0]) || isUndefined(b[0]) ? kFunctionUndefined : a[0] * b[0];
        return true;
    }
    if (m_componentCount != 3) return false;
    for (int i = 0; i < 3; ++i)
    {
        if (isUndefined(a[i]) || isUndefined(b[i]))
        {
            output[0] = kFunctionUndefined;
            return true;
        }
    }
    output[0] = (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
    return true;
}

bool CrossProduct::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 2)) return false;
    const double* a = inputs[0];
    const double* b = inputs[1];
    for (int i = 0; i < 3; ++i)
    {
        if (isUndefined(a[i]) || isUndefined(b[i]))
        {
            output[0] = output[1] = output[2] = kFunctionUndefined;
            return true;
        }
    }
    output[0] = a[1] * b[2] - a[2] * b[1];
    output[1] = a[2] * b[0] - a[0] * b[2];
    output[2] = a[0] * b[1] - a[1] * b[0];
    return true;
}

bool MultiplyByConstantFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1)) return false;
    const double c = m_constant;
    applyDefined(inputs[0], output, m_componentCount, [c](double a) { return a * c; });
    return true;
}

bool AddConstantFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1)) return false;
    const double c = m_constant;
    applyDefined(inputs[0], output, m_componentCount, [c](double a) { return a + c; });
    return true;
}

bool SubtractConstantFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1)) return false;
    const double c = m_constant;
    applyDefined(inputs[0], output, m_componentCount, [c](double a) { return a - c; });
    return true;
}

bool DivideByConstantFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1)) return false;
    const double c = m_constant;
    // A zero divisor has no quotient, not an infinity.
    if (c == 0.0)
    {
        for (unsigned long i = 0; i < m_componentCount; ++i) output[i] = kFunctionUndefined;
        return true;
    }
    applyDefined(inputs[0], output, m_componentCount, [c](double a) { return a / c; });
    return true;
}

bool ExtractComponentFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1)) return false;
    output[0] = inputs[0][m_componentIndex];
    return true;
}

bool ApplyMathFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1 || !m_callback)) return false;
    const double* a = inputs[0];
    for (unsigned long i = 0; i < m_componentCount; ++i)
    {
        if (isUndefined(a[i]))
        {
            output[i] = kFunctionUndefined;
            continue;
        }
        // The host's function may throw anything; that one value has none
        // and the other components are still computed.
        try
        {
            output[i] = m_callback->evaluate(a[i]);
        }
        catch (...)
        {
            output[i] = kFunctionUndefined;
        }
    }
    return true;
}

bool L1NormFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1)) return false;
    const double* a = inputs[0];
    output[0] = (std::fabs(a[0]) + std::fabs(a[1])) + std::fabs(a[2]);
    return true;
}

bool L2NormFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1)) return false;
    const double* a = inputs[0];
    output[0] = std::sqrt((a[0] * a[0] + a[1] * a[1]) + a[2] * a[2]);
    return true;
}

bool AverageFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (inputs.empty())
    {
        output[0] = 0.0;
        return false;
    }
    const double count = static_cast<double>(inputs.size());
    for (unsigned long i = 0; i < m_componentCount; ++i)
    {
        double sum = 0.0;
        bool defined = true;
        for (const double* a : inputs)
        {
            if (isUndefined(a[i])) defined = false;
            sum += a[i];
        }
        output[i] = defined ? sum / count : kFunctionUndefined;
    }
    return true;
}

bool MinFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    return selectComponents(inputs, output, m_componentCount, [](double candidate, double chosen) {
        return candidate < chosen;
    });
}

bool MaxFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    return selectComponents(inputs, output, m_componentCount, [](double candidate, double chosen) {
        return candidate > chosen;
    });
}

bool VonMisesFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(inputs.size() != 1)) return false;
    setTensor(m_tensor, inputs[0]);
    output[0] = m_tensor.vonMises();
    return true;
}

bool PrincipalsFunction::computeItem(const std::vector<const double*>& inputs, double* output)
{
    if (rarely(outputDimension() != (m_vector ? 3u : 1u) || inputs.size() != 1 || m_principalIndex > 2))
        return false;
    const qln::SymmetricTensor& tensor = m_tensor;
    setTensor(m_tensor, inputs[0]);
    if (m_vector)
    {
        const qln::Vec3d v = m_principalIndex == 0   ? tensor.firstPrincipalVector()
                             : m_principalIndex == 1 ? tensor.secondPrincipalVector()
                                                     : tensor.thirdPrincipalVector();
        output[0] = v.x();
        output[1] = v.y();
        output[2] = v.z();
        return true;
    }
    output[0] = m_principalIndex == 0   ? tensor.firstPrincipalValue()
                : m_principalIndex == 1 ? tensor.secondPrincipalValue()
                                        : tensor.thirdPrincipalValue();
    return true;
}

} // namespace app
} // namespace qln
