// A folder's element-set data files when one of them cannot be created:
// that set is logged and skipped, and every set before and after it is
// still written, wherever in the list the blocked one stands.

#include "UgSituationTestSupport.h"

#include "Situations/qlnUgSituationIo_p.h"
#include "qlnUgSituationIo.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

using qln::ug::DataElementSet;
using qln::ug::SetInfo;
using qln::ug::Situation;
using qln::ug::SituationIo;
using qln::ug::SituationIoPrivate;
using namespace ugsit;

namespace {

std::string SetFileBytes(const DataElementSet* set)
{
    const std::vector<int32_t> data = SituationIoPrivate::createElementSetData(set);
    return std::string(reinterpret_cast<const char*>(data.data()), data.size() * sizeof(int32_t));
}

} // namespace

TEST(UgSituationFolderSets, ABlockedDataFileSkipsOnlyItsOwnSet)
{
    // The rich situation's sets in list order: 3 (empty), -5, 12.
    qln::PtrRef<Situation> situation = RichSituation();
    const std::vector<const DataElementSet*> sets = situation->elementSets();
    const std::vector<SetInfo> infos = situation->elementSetInfos();
    ASSERT_EQ(3u, sets.size());
    ASSERT_EQ(3u, infos.size());

    for (size_t blocked = 0; blocked < sets.size(); ++blocked)
    {
        SCOPED_TRACE("blocked set " + std::to_string(blocked));
        const std::string folder = TempPath("sit-blocked-set-" + std::to_string(blocked));
        std::filesystem::remove_all(folder);
        ASSERT_EQ(0, mkdir(folder.c_str(), 0775));
        // A folder under the data file's name: the file cannot be opened.
        const std::string blockedPath =
                folder + "/" + SituationIoPrivate::dataBlockName(infos[blocked].id()).toStdString();
        ASSERT_EQ(0, mkdir(blockedPath.c_str(), 0775));

        ugtest::UgLogRecorder log;
        EXPECT_TRUE(SituationIo::writeFolder(situation.p(), folder.c_str()));
        EXPECT_EQ(std::vector<std::string>{"Could not create element file: " + blockedPath}, log.errors());
        for (size_t i = 0; i < sets.size(); ++i)
        {
            if (i == blocked) continue;
            const std::string path = folder + "/" + SituationIoPrivate::dataBlockName(infos[i].id()).toStdString();
            struct stat info;
            ASSERT_EQ(0, stat(path.c_str(), &info)) << path << " is written";
            EXPECT_TRUE(S_ISREG(info.st_mode)) << path;
            EXPECT_EQ(SetFileBytes(sets[i]), BytesOf(path)) << path;
        }
    }
}
