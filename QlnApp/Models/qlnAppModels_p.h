#pragma once

// The open models, the data sources that opens created (cached by their
// first file name, whole, with a KRFx case suffix) and the current index.

#include "Component/qlnAppCurrentItem_p.h"

#include "qlnUgDataSource.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace ug {
class Error;
}
namespace app {

class ModelsPrivate
{
public:
    // A new model loaded from the files; null when the list is empty or the
    // load failed.
    qln::PtrRef<qln::ug::UnstructGridModel> createFromFile(const std::vector<qln::Str>& fileNames,
                                                            const qln::Str& password, qln::ug::Error* error);
    // Clears the model's spec, gives it the files' data source
    // (cached or new) and shows the first state with the default results.
    [[nodiscard]] bool loadFromFile(qln::ug::UnstructGridModel* model, const std::vector<qln::Str>& fileNames,
                                    const qln::Str& password, qln::ug::Error* error);

    std::vector<qln::PtrRef<qln::ug::UnstructGridModel>> m_models;
    std::vector<qln::PtrRef<qln::ug::DataSource>> m_dataSources;
    std::vector<qln::Str> m_dataSourceFileNames;
    internal::CurrentIndex m_currentIndex;

private:
    // A new data source with id 1 opened over the files, chosen by the
    // extension of the first name; null when it does not open.
    qln::PtrRef<qln::ug::DataSource> openDataSource(const std::vector<qln::Str>& fileNames, const qln::Str& password,
                                                     qln::ug::Error* error);
};

} // namespace app
} // namespace qln
