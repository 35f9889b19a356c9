#pragma once

// The per-item formulas behind the result operators. Each computes one item
// (one node, element, element node or element surface) from one pointer per
// argument to that item's components, writing through the output pointer;
// the default generation of a custom result calls it once per item of every
// part. They read and write nothing else and allocate nothing.
//
// The undefined value (the largest finite double) is recognised by
// equality: where a formula tests for it, an undefined input component
// gives an undefined output component; a NaN is a value like any other.
// The norms and the component copy do not test (an undefined component
// makes a norm huge or infinite). An average over some undefined arguments
// is undefined, as a sum is; the minimum passes over an undefined value
// unless every argument is undefined, the maximum takes it.
//
// A wrong number of input pointers answers false and writes nothing, except
// that the average, minimum and maximum given none write 0.0 to the first
// output component. The component count is the operand kind's (1 scalar, 3
// vector or displacement, 6 symmetric tensor); only the principal values
// look at the dimensions the generator sets.

#include "qlnUgCustomResultFunction.h"

#include "qlnSymmetricTensor.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace app {

class MathFunctionCallBack;

class SumFunction : public qln::ug::CustomResultFunction
{
public:
    explicit SumFunction(unsigned long componentCount) : m_componentCount(componentCount) {}
    ~SumFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
};

class SubtractFunction : public qln::ug::CustomResultFunction
{
public:
    explicit SubtractFunction(unsigned long componentCount) : m_componentCount(componentCount) {}
    ~SubtractFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
};

class OppositeFunction : public qln::ug::CustomResultFunction
{
public:
    explicit OppositeFunction(unsigned long componentCount) : m_componentCount(componentCount) {}
    ~OppositeFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
};

class DivisionOfScalars : public qln::ug::CustomResultFunction
{
public:
    ~DivisionOfScalars() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;
};

// Component count 1: the product; 3: the dot product; others compute nothing.
class PerItemProduct : public qln::ug::CustomResultFunction
{
public:
    explicit PerItemProduct(unsigned long componentCount) : m_componentCount(componentCount) {}
    ~PerItemProduct() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
};

class CrossProduct : public qln::ug::CustomResultFunction
{
public:
    ~CrossProduct() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;
};

class MultiplyByConstantFunction : public qln::ug::CustomResultFunction
{
public:
    MultiplyByConstantFunction(unsigned long componentCount, double constant)
        : m_componentCount(componentCount), m_constant(constant)
    {
    }
    ~MultiplyByConstantFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
    double m_constant;
};

class AddConstantFunction : public qln::ug::CustomResultFunction
{
public:
    AddConstantFunction(unsigned long componentCount, double constant)
        : m_componentCount(componentCount), m_constant(constant)
    {
    }
    ~AddConstantFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
    double m_constant;
};

class SubtractConstantFunction : public qln::ug::CustomResultFunction
{
public:
    SubtractConstantFunction(unsigned long componentCount, double constant)
        : m_componentCount(componentCount), m_constant(constant)
    {
    }
    ~SubtractConstantFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
    double m_constant;
};

// A zero constant makes every component undefined.
class DivideByConstantFunction : public qln::ug::CustomResultFunction
{
public:
    DivideByConstantFunction(unsigned long componentCount, double constant)
        : m_componentCount(componentCount), m_constant(constant)
    {
    }
    ~DivideByConstantFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
    double m_constant;
};

// The index is bounded by the operator that makes the function, against
// the kind of its operand.
class ExtractComponentFunction : public qln::ug::CustomResultFunction
{
public:
    explicit ExtractComponentFunction(unsigned long componentIndex) : m_componentIndex(componentIndex) {}
    ~ExtractComponentFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentIndex;
};

// Holds the host's callback without owning it.
class ApplyMathFunction : public qln::ug::CustomResultFunction
{
public:
    ApplyMathFunction(unsigned long componentCount, MathFunctionCallBack* callback)
        : m_componentCount(componentCount), m_callback(callback)
    {
    }
    ~ApplyMathFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
    MathFunctionCallBack* m_callback;
};

class L1NormFunction : public qln::ug::CustomResultFunction
{
public:
    ~L1NormFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;
};

class L2NormFunction : public qln::ug::CustomResultFunction
{
public:
    ~L2NormFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;
};

class AverageFunction : public qln::ug::CustomResultFunction
{
public:
    explicit AverageFunction(unsigned long componentCount) : m_componentCount(componentCount) {}
    ~AverageFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
};

class MinFunction : public qln::ug::CustomResultFunction
{
public:
    explicit MinFunction(unsigned long componentCount) : m_componentCount(componentCount) {}
    ~MinFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
};

class MaxFunction : public qln::ug::CustomResultFunction
{
public:
    explicit MaxFunction(unsigned long componentCount) : m_componentCount(componentCount) {}
    ~MaxFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    unsigned long m_componentCount;
};

// Six tensor components (XX, YY, ZZ, XY, YZ, ZX) in, one value out. Each
// object sets every item into its own working tensor rather than making one
// per item.
class VonMisesFunction : public qln::ug::CustomResultFunction
{
public:
    ~VonMisesFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    qln::SymmetricTensor m_tensor;
};

// Principal index 0, 1, 2 (largest value first): with the vector flag the
// direction scaled by its value (three outputs), else the value (one).
class PrincipalsFunction : public qln::ug::CustomResultFunction
{
public:
    PrincipalsFunction(bool vector, unsigned long principalIndex) : m_vector(vector), m_principalIndex(principalIndex) {}
    ~PrincipalsFunction() override;
    [[nodiscard]] bool computeItem(const std::vector<const double*>& inputs, double* output) override;

private:
    bool m_vector;
    unsigned long m_principalIndex;
    qln::SymmetricTensor m_tensor;
};

} // namespace app
} // namespace qln
