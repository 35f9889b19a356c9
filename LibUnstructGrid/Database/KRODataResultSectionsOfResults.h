#pragma once

// KRAddSectionsOfResults: the result section list of a reader's meta data
// completed with every section a scalar or vector result names and the list
// lacks, named "Section <id>", in the order the results name them. Both
// native readers know a section only by the ID their results give it.

class KRDataResultInfoINPArray;
class KRDataResultSectionInfoINPArray;

// Null lists are skipped; negative section IDs name no section.
void KRAddSectionsOfResults(KRDataResultSectionInfoINPArray* paSections, const KRDataResultInfoINPArray* paScalars,
                            const KRDataResultInfoINPArray* paVectors);
