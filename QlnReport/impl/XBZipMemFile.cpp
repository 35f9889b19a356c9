/*
 * Defines the empty constructor and destructor; KRFxZipMemFile does all the work.
 */
#include "impl/XBZipMemFile.h"

XBZipMemFile::XBZipMemFile() {}

XBZipMemFile::~XBZipMemFile() {}
