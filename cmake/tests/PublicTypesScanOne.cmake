# Scans one header (-DHEADER) with cmake/QlnPublicTypes.cmake, for
# PublicTypesScanTest.cmake: a scan that stops the configure stops this
# script.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/QlnPublicTypes.cmake)
qln_public_types_scan(forward defined ${HEADER})
