/*
 * Holds the engine's parameter set as the private object behind the public class.
 */
#pragma once

#include "qlnUgResultCalculatorParams.h"

#include "DataModel/KROResultCalculatorParams.h"

namespace qln {
namespace ug {

class ResultCalculatorParamsPrivate
{
public:
    KRResultCalculatorParams m_params;
};

} // namespace ug
} // namespace qln
