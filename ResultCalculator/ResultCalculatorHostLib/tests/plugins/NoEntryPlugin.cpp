// A shared library without the plug-in entry point.

#include "KVCResultCalculatorPlugin.h"

extern "C" __attribute__((visibility("default"))) int initializeSomethingElse()
{
    return KVC_API_VERSION_MAJOR;
}
