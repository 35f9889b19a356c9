#pragma once

// Operators that define new results of the current model from existing
// ones: arithmetic of two results or of a result and a constant, products,
// one component, a host function of every value, norms, conversion between
// node and element mapping, the average, minimum and maximum of several
// results, von Mises and principal values and directions of a tensor, and
// results holding the minimum, maximum or average value of a result.
//
// Each answers the description of a custom result and computes nothing:
// the host registers it with qln::app::Results::add, and its values are
// computed state by state when a state that needs them is loaded. A
// description can be an operand of another operator. Without a current
// model with a data source, and after a refused operand (reported through
// the assertion handler), the answer is an invalid info (id -1); principals
// then answers an empty list. Every call makes a new result with a new id.
//
// Operators with a constant take the result on the left. Names are formed
// from the operands' names: "A+B", "-A", "A*2.5", "X A", "|V|", "All V",
// "T[Elts]", "Avg(A,B)", "vonMises S", "1st Principal S", "maxValue(P)".

#include "qlnAppMathFunctionCallBack.h"

#include "qlnUgResultInfo.h"

#include <cstddef>
#include <vector>

qln::ug::ResultInfo operator+(const qln::ug::ResultInfo& first, const qln::ug::ResultInfo& second);
qln::ug::ResultInfo operator-(const qln::ug::ResultInfo& first, const qln::ug::ResultInfo& second);
qln::ug::ResultInfo operator-(const qln::ug::ResultInfo& first);
// Scalars only; a zero divisor gives the undefined value.
qln::ug::ResultInfo operator/(const qln::ug::ResultInfo& first, const qln::ug::ResultInfo& second);
// A scalar: the product of two scalars or the dot product of two vectors.
qln::ug::ResultInfo operator*(const qln::ug::ResultInfo& first, const qln::ug::ResultInfo& second);
// The cross product of two vectors.
qln::ug::ResultInfo operator^(const qln::ug::ResultInfo& first, const qln::ug::ResultInfo& second);

qln::ug::ResultInfo operator*(const qln::ug::ResultInfo& first, double c);
qln::ug::ResultInfo operator+(const qln::ug::ResultInfo& first, double c);
qln::ug::ResultInfo operator-(const qln::ug::ResultInfo& first, double c);
// A zero constant makes every value undefined.
qln::ug::ResultInfo operator/(const qln::ug::ResultInfo& first, double c);

// Component 0..2 of a vector or displacement, 0..5 (XX, YY, ZZ, XY, YZ,
// ZX) of a symmetric tensor, as a scalar.
qln::ug::ResultInfo extractComponent(const qln::ug::ResultInfo& first, size_t componentIndex);
qln::ug::ResultInfo createMathFunctionResult(const qln::ug::ResultInfo& first,
                                             qln::app::MathFunctionCallBack* callback);
qln::ug::ResultInfo l1Norm(const qln::ug::ResultInfo& first);
qln::ug::ResultInfo l2Norm(const qln::ug::ResultInfo& first);

// Unweighted means over each element's nodes, and over the elements of a
// node's own part.
qln::ug::ResultInfo toElementsArithmetic(const qln::ug::ResultInfo& first);
qln::ug::ResultInfo toNodesArithmetic(const qln::ug::ResultInfo& first);

// Component by component over results of one kind; arguments of different
// kinds give an invalid info. An item with an undefined argument component
// has an undefined average there (as a sum has); the minimum passes over
// it, the maximum is it.
qln::ug::ResultInfo average(const std::vector<qln::ug::ResultInfo>& arguments);
qln::ug::ResultInfo min(const std::vector<qln::ug::ResultInfo>& arguments);
qln::ug::ResultInfo max(const std::vector<qln::ug::ResultInfo>& arguments);

qln::ug::ResultInfo vonMises(const qln::ug::ResultInfo& first);
// The three principal directions (vectors), then the three principal
// values (scalars), largest first; a direction and its value share a name.
std::vector<qln::ug::ResultInfo> principals(const qln::ug::ResultInfo& first);

// Every value of the result replaced by the minimum, maximum or average of
// its defined values (all components of all items together), per part or
// over the whole state.
qln::ug::ResultInfo minValue(const qln::ug::ResultInfo& first, bool perPart);
qln::ug::ResultInfo maxValue(const qln::ug::ResultInfo& first, bool perPart);
qln::ug::ResultInfo averageValue(const qln::ug::ResultInfo& first, bool perPart);
