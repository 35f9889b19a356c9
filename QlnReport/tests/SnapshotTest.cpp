// Snapshots and tables as value holders: defaults, payloads shared by
// reference, the expanded description, the KRFx model read from a file, and
// table bounds and copies.

#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "ReportTestSupport.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnUgKRFxMemoryFile.h"

#include "KRFx/KROKRFxZipMemFile.h"

#include "ZipFile.h"
#include "ZipMemFile.h"

#include <gtest/gtest.h>

#include <string>

using qln::PtrRef;
using qln::Str;
using qln::rep::Snapshot;
using qln::rep::Table;

namespace {

TEST(SnapshotTest, StartsEmptyWithItsType)
{
    // The constructor must keep the number it is given: the cast carries 17 through just as it
    // does 1, 2 and 3, and type() has to return it unchanged.
    for (int iType : {1, 2, 3, 17})
    {
        PtrRef<Snapshot> snapshot(new Snapshot(static_cast<Snapshot::SnapshotType>(iType)));
        EXPECT_EQ(static_cast<int>(snapshot->type()), iType);
        EXPECT_EQ(snapshot->name().toStdString(), "");
        EXPECT_EQ(snapshot->title().toStdString(), "");
        EXPECT_EQ(snapshot->description().toStdString(), "");
        EXPECT_EQ(snapshot->cloudViewerUrl().toStdString(), "");
        EXPECT_EQ(snapshot->originalModelPath().toStdString(), "");
        EXPECT_TRUE(snapshot->fieldValues().empty());
        // Payloads not yet set read as null whatever the type, so a caller has to test the pointer
        // and not rely on type().
        EXPECT_EQ(snapshot->image(), nullptr);
        EXPECT_EQ(snapshot->modelKRFx(), nullptr);
        EXPECT_EQ(snapshot->table(), nullptr);
    }
}

TEST(SnapshotTest, SharesPayloadsAndExpandsItsDescription)
{
    PtrRef<Snapshot> snapshot(new Snapshot(Snapshot::IMAGE));
    PtrRef<qln::Image> image(new qln::Image(2, 2));
    snapshot->setImage(image.p());
    // One reference is the local PtrRef's, the other the snapshot's own; setting null below must
    // give up just the latter, which brings the count back to 1.
    EXPECT_EQ(image->refCount(), 2);
    snapshot->setImage(nullptr);
    EXPECT_EQ(image->refCount(), 1);
    snapshot->setDescription(Str("A is $(A), B is $(B)"));
    // Only A gets a value. Its "<" comes out as "&lt;" in the expansion, while $(B), having no
    // value, turns into N/A.
    snapshot->setFieldValues({{Str("A"), Str("5 < 6")}});
    EXPECT_EQ(snapshot->expandedDescription().toStdString(), "A is 5 &lt; 6, B is N/A");
    // Expansion builds a new string; the stored text keeps its placeholders, so it can be expanded
    // again after the values change.
    EXPECT_EQ(snapshot->description().toStdString(), "A is $(A), B is $(B)");
    // An empty set replaces the earlier values and is not merged into them.
    snapshot->setFieldValues({});
    EXPECT_TRUE(snapshot->fieldValues().empty());
}

// The file's bytes become the model's own buffer: read once, freed with the
// model (the leak checker of the sanitizer build watches this).
TEST(SnapshotTest, ReadsAKRFxModelFromAFile)
{
    PtrRef<Snapshot> snapshot(new Snapshot(Snapshot::KRFX_MODEL));
    EXPECT_FALSE(snapshot->setModelKRFxFromFile(Str(reptest::path("missing.krfx"))));
    EXPECT_EQ(snapshot->modelKRFx(), nullptr);
    const std::string path = reptest::path("model.krfx");
    // 23 is the length of the text without its terminating null. Loading succeeds although these
    // bytes are no zip archive, so the setter does not vet the content.
    ASSERT_TRUE(CZipFile::WriteWhole(path, "not checked to be a zip", 23));
    ASSERT_TRUE(snapshot->setModelKRFxFromFile(Str(path)));
    ASSERT_NE(snapshot->modelKRFx(), nullptr);
    const CZipMemFile* mem = snapshot->modelKRFx()->internal_krfxZipMemFile()->GetMemFile();
    // The string is built with the explicit length, so a byte too many or too few would fail the
    // comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mem->GetData()), mem->GetLength()), "not checked to be a zip");
    EXPECT_EQ(snapshot->type(), Snapshot::KRFX_MODEL);
}

TEST(TableTest, HasAFixedSize)
{
    // With no rows the five columns asked for are dropped too: both counts read 0.
    Table none(0, 5);
    EXPECT_EQ(none.rowCount(), 0u);
    EXPECT_EQ(none.columnCount(), 0u);
    Table table(3, 2);
    // Indices start at 0, so row 3 of 3 and column 2 of 2 are the first ones outside; (2, 1) is
    // the last valid cell.
    EXPECT_FALSE(table.setValue(3, 0, Str("x")));
    EXPECT_FALSE(table.setValue(0, 2, Str("x")));
    EXPECT_TRUE(table.setValue(2, 1, Str("corner")));
    EXPECT_EQ(table.value(2, 1).toStdString(), "corner");
    // Reading outside the table gives an empty string, the same as a cell never set, so the value
    // alone cannot tell the two apart.
    EXPECT_EQ(table.value(5, 5).toStdString(), "");
    EXPECT_EQ(table.value(0, 0).toStdString(), "");
}

TEST(TableTest, CopiesCellsAndTitles)
{
    Table source(2, 3);
    // The far corner of a table that is not square: a copy that swapped rows and columns would
    // lose this cell.
    ASSERT_TRUE(source.setValue(1, 2, Str("v")));
    source.setChartXAxisTitle(Str("x"));
    source.setChartYAxisTitle(Str("y"));
    Table copy(source);
    EXPECT_EQ(copy.rowCount(), 2u);
    EXPECT_EQ(copy.columnCount(), 3u);
    EXPECT_EQ(copy.value(1, 2).toStdString(), "v");
    EXPECT_EQ(copy.chartXAxisTitle().toStdString(), "x");
    EXPECT_EQ(copy.chartYAxisTitle().toStdString(), "y");
    Table big(4, 4);
    // Assignment takes over the source's size as well, shrinking 4 by 4 to 1 by 1.
    big = Table(1, 1);
    EXPECT_EQ(big.rowCount(), 1u);
    EXPECT_EQ(big.columnCount(), 1u);
    // The reference makes the next statement a self-assignment, which must not clear the cells
    // before they are copied.
    const Table& alias = big;
    big = alias;
    EXPECT_EQ(big.rowCount(), 1u);
}

} // namespace
