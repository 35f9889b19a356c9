// The component is never initialized in this process: the data-source
// exporter works without it, and initializing without an instance leaves it
// uninitialized.

#include "../unit/ExportTestSupport.h"

#include "qlnExpExportComponent.h"
#include "qlnExpExportDataSourceKRFx.h"
#include "qlnExpExportKRFx.h"

#include "qlnUgDataSourceKRF.h"
#include "qlnUgError.h"

#include "qlnPtrRef.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Both tests need a process in which the component stays uninitialized, so each asserts that state
// first and stops if it does not hold. This one makes an initialization attempt that must fail,
// then opens a native source, writes it and reopens the file, checking the flag again at the end.
TEST(ExportNotInitialized, DataSourceExportWorksWithoutTheComponent)
{
    ASSERT_FALSE(qln::exp::ExportComponent::isInitialized());
    {
        // The null instance raises an assertion that this object counts instead of letting it end
        // the run. The inner block limits that tolerance to the one call.
        asserttest::ContinueOnAssert asserts;
        EXPECT_FALSE(qln::exp::ExportComponent::initialize(nullptr));
        EXPECT_EQ(1u, asserts.countOf("(instance)"));
    }
    EXPECT_FALSE(qln::exp::ExportComponent::isInitialized());

    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    qln::ug::Error error;
    ASSERT_TRUE(source->open(qln::Str(exptest::SourceFile("notinitialized").c_str()), &error));
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    const std::string path = exptest::TempPath("notinitialized.krfx");
    // The printed text is dropped, because only the return value matters here; the lambda hands it
    // out through the captured flag.
    bool bWritten = false;
    (void)exptest::Printed([&] { bWritten = exporter.write(qln::Str(path.c_str())); });
    EXPECT_TRUE(bWritten);
    zvl::ref<KRDatabase> written = exptest::OpenKRFx(path);
    ASSERT_TRUE(written.notNull());
    EXPECT_EQ(4, written->GetMetaData()->GetStates().GetSize());
    EXPECT_FALSE(qln::exp::ExportComponent::isInitialized());
}

// The display-model exporter refuses to save before the component is
// initialized: it reports and logs why, and writes nothing.
TEST(ExportNotInitialized, DisplayModelSavesAreRefused)
{
    ASSERT_FALSE(qln::exp::ExportComponent::isInitialized());
    qln::exp::ExportKRFx exporter(qln::exp::ExportKRFx::DISPLAY_MODEL_ONLY, nullptr);
    const std::string path = exptest::TempPath("notinitialized-case.krfx");
    const char* const message = "Export Component has not been properly initialized.";
    logtest::CaptureLogger log("qln.comp.Export");
    {
        asserttest::ContinueOnAssert asserts;
        EXPECT_FALSE(exporter.saveCase(qln::Str(path.c_str())));
        EXPECT_FALSE(exporter.appendCase(qln::Str(path.c_str())));
        // Saving and appending must each raise the assertion, hence two.
        EXPECT_EQ(2u, asserts.countOf(message));
    }
    // Fatal on purpose, since the next line indexes the first event.
    ASSERT_EQ(2u, log.events().size());
    EXPECT_EQ(message, log.events()[0].message().toStdString());
    // The refusal has to come before the file is created, so not even an empty one may remain.
    EXPECT_FALSE(exptest::FileExists(path));
}
