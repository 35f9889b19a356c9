#include "Foundation/KROBaseTypes.h"

#include "zvlAssert.h"

namespace {

template <typename T>
void swapTo(T* pA, T* pB)
{
    T tmp = *pA;
    *pA = *pB;
    *pB = tmp;
}

} // namespace

bool KRValueInRange(int iValue, int iMin, int iMax)
{
    return iMin <= iValue && iValue <= iMax;
}

bool KRValueInRange(unsigned int uiValue, unsigned int uiMin, unsigned int uiMax)
{
    return uiMin <= uiValue && uiValue <= uiMax;
}

bool KRValueInRange(float fValue, float fMin, float fMax)
{
    return fMin <= fValue && fValue <= fMax;
}

bool KRClampValue(int* piValue, int iMin, int iMax)
{
    ZVL_ASSERT(iMax >= iMin);
    return krbase::ClampInPlace(piValue, iMin, iMax);
}

bool KRClampValue(unsigned int* puiValue, unsigned int uiMin, unsigned int uiMax)
{
    ZVL_ASSERT(uiMax >= uiMin);
    return krbase::ClampInPlace(puiValue, uiMin, uiMax);
}

bool KRClampValue(float* pfValue, float fMin, float fMax)
{
    ZVL_ASSERT(fMax >= fMin);
    return krbase::ClampInPlace(pfValue, fMin, fMax);
}

bool KRClampValue(double* pdValue, double fMin, double fMax)
{
    ZVL_ASSERT(fMax >= fMin);
    return krbase::ClampInPlace(pdValue, fMin, fMax);
}

void KRSwapValues(int* piA, int* piB) { swapTo(piA, piB); }
void KRSwapValues(unsigned int* puiA, unsigned int* puiB) { swapTo(puiA, puiB); }
void KRSwapValues(float* pfA, float* pfB) { swapTo(pfA, pfB); }
void KRSwapPointers(void** ppA, void** ppB) { swapTo(ppA, ppB); }
