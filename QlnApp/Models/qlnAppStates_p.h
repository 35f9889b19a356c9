#pragma once

// States keeps nothing: the current model, its data source and directory
// are read afresh on every call.

namespace qln {
namespace ug {
class DataSource;
class DataSourceDirectory;
class UnstructGridModel;
} // namespace ug
namespace app {

class StatesPrivate
{
public:
    qln::ug::UnstructGridModel* currentModel() const;
    qln::ug::DataSource* currentDataSource() const;
    qln::ug::DataSourceDirectory* currentDirectory() const;
};

} // namespace app
} // namespace qln
