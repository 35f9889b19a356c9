/*
 * Checks the conversions between engine values and public values: error codes, result enums,
 * matrices, colours, boxes, planes, strings, vector arrays and images. Most tests convert a value
 * and compare it with a literal, and several send it back again to show that nothing is lost on
 * the way. Input that a strict converter rejects is tested with a recorder in scope, which
 * captures the check report while the test goes on to look at the fallback value. The recorder is
 * cleared between groups, so a zero count or an expected message refers to the latest calls.
 */
#include "UgTestSupport.h"

#include "qlnUgConvert_p.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgError.h"
#include "qlnUgError_p.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROVectorArray.h"

using qln::ug::Convert;
using qln::ug::DataResultGroupPrivate;
using qln::ug::Error;

TEST(UgError, SafeSettersAcceptNullAndSetTheUserDefinedCode)
{
    // Both static setters take the target by pointer and must do nothing for null; getting past
    // these two calls is the whole assertion.
    Error::safeSetErrorCode(nullptr, Error::ERR_GENERAL);
    Error::safeSetUserDefinedError(nullptr, qln::Str("x"));
    Error e;
    // The member setter stores only the text, so the code stays ERR_NOT_SET. The static setter
    // below stores the text and also moves the code to ERR_USER_DEFINED.
    e.setUserDefinedError(qln::Str("x"));
    EXPECT_EQ(Error::ERR_NOT_SET, e.errorCode());
    EXPECT_EQ(qln::Str("x"), e.userDefinedErrorMessage());
    Error f;
    Error::safeSetUserDefinedError(&f, qln::Str("y"));
    EXPECT_EQ(Error::ERR_USER_DEFINED, f.errorCode());
    EXPECT_EQ(qln::Str("y"), f.userDefinedErrorMessage());
    // A later code replaces ERR_USER_DEFINED, so the last setter called decides the code.
    Error::safeSetErrorCode(&f, Error::ERR_FILE_READ);
    EXPECT_EQ(Error::ERR_FILE_READ, f.errorCode());
}

TEST(UgError, EngineCodesTranslateByTable)
{
    // The position in this array is the numeric engine code. Codes 5 and 6 both give
    // ERR_FILE_OPEN, so the translation cannot be reversed.
    const Error::Code expected[] = {Error::ERR_NOT_SET,       Error::ERR_USER_ABORT, Error::ERR_USER_DEFINED,
                                    Error::ERR_GENERAL,       Error::ERR_FILE_NOT_FOUND, Error::ERR_FILE_OPEN,
                                    Error::ERR_FILE_OPEN,     Error::ERR_FILE_READ,  Error::ERR_WRONG_FILE_TYPE,
                                    Error::ERR_INVALID_FILE_STRUCTURE, Error::ERR_WRONG_PASSWORD};
    for (int code = 0; code <= 10; ++code)
    {
        KRError error;
        // The user-defined code is reached by setting a message, and code 0 is tested on an error
        // that was never set; the other codes are set directly.
        if (code == KRError::KR_ERR_USER_DEFINED_MESSAGE)
            KRError::SafeSetUserDefinedError(&error, KRString(L"m"));
        else if (code != KRError::KR_ERR_NOT_SET)
            KRError::SafeSetError(&error, static_cast<KRError::ErrorCode>(code));
        EXPECT_EQ(expected[code], qln::ug::KRErrorCodeToErrorCode(error)) << code;
    }
    ugtest::ContinueAndRecord record;
    KRError odd;
    KRError::SafeSetError(&odd, static_cast<KRError::ErrorCode>(42));
    // Clearing after the setup leaves only what the translation itself reports. Code 42 lies
    // outside the table, so it gives ERR_NOT_SET together with a report.
    record.clear();
    EXPECT_EQ(Error::ERR_NOT_SET, qln::ug::KRErrorCodeToErrorCode(odd));
    EXPECT_UG_CHECK(record, "", "Error code not handled");
}

TEST(UgConvert, StrictResultConvertersWalkTheirTables)
{
    ugtest::ContinueAndRecord record;
    struct TypeCase { int engine; int ug; };
    // The two enums do not share numbers: engine 4 is public 5, engine 5 is public 4, and engine 0
    // is public 7. A plain cast would therefore swap two result types without any sign of it.
    const TypeCase fromEngine[] = {{0, 7}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 4}, {6, 6}};
    for (const TypeCase& c : fromEngine)
        EXPECT_EQ(c.ug, DataResultGroupPrivate::resultType(static_cast<KRFEMResultType>(c.engine))) << c.engine;
    const TypeCase toEngine[] = {{1, 1}, {2, 2}, {3, 3}, {5, 4}, {4, 5}, {6, 6}, {0, 7}};
    for (const TypeCase& c : toEngine)
        EXPECT_EQ(c.engine, DataResultGroupPrivate::resultType(static_cast<qln::ug::ResultType>(c.ug))) << c.ug;
    EXPECT_EQ(0u, record.count());

    // The unknown public type has no engine partner, so it falls back to NONE and is reported;
    // engine value 8 falls back to unknown in the other direction.
    EXPECT_EQ(KRFEM_RESTYPE_NONE, DataResultGroupPrivate::resultType(qln::ug::UNKNOWN_RESULT_TYPE));
    EXPECT_UG_CHECK(record, "", "Unsupported result type");
    record.clear();
    EXPECT_EQ(qln::ug::UNKNOWN_RESULT_TYPE, DataResultGroupPrivate::resultType(static_cast<KRFEMResultType>(8)));
    EXPECT_UG_CHECK(record, "", "Unsupported result type");

    record.clear();
    // Mapping values have the same number on both sides, and 99 passes through without a report,
    // unlike the unknown result type above.
    for (int m : {1, 2, 3, 4, 99})
    {
        EXPECT_EQ(m, DataResultGroupPrivate::mappingType(static_cast<KRFEMResultMappingType>(m)));
        EXPECT_EQ(m, DataResultGroupPrivate::mappingType(static_cast<qln::ug::ResultMapping>(m)));
    }
    EXPECT_EQ(0u, record.count());
    // The strict converter falls back to PER_NODE here, a usable mapping, so the report is the
    // only sign that 7 was not recognised.
    EXPECT_EQ(qln::ug::PER_NODE, DataResultGroupPrivate::mappingType(static_cast<KRFEMResultMappingType>(7)));
    EXPECT_UG_CHECK(record, "", "Unsupported result mapping type");
    // The lenient pair gives 99 for the same value, silently.
    record.clear();
    EXPECT_EQ(qln::ug::UNKNOWN_RESULT_MAPPING, Convert::toResultMapping(static_cast<KRFEMResultMappingType>(7)));
    EXPECT_EQ(KRFEM_RESMAPPING_UNKNOWN, Convert::toKRFEMResultMappingType(static_cast<qln::ug::ResultMapping>(0)));
    EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT, Convert::toKRFEMResultMappingType(qln::ug::PER_ELEMENT));
    EXPECT_EQ(0u, record.count());

    // Only the zero entry differs: engine 0 pairs with public 99, in both directions.
    const TypeCase strain[] = {{0, 99}, {1, 1}, {2, 2}};
    for (const TypeCase& c : strain)
    {
        EXPECT_EQ(c.ug, DataResultGroupPrivate::strainType(static_cast<KRFEMStrainType>(c.engine)));
        EXPECT_EQ(c.engine, DataResultGroupPrivate::strainType(static_cast<qln::ug::StrainType>(c.ug)));
    }
    EXPECT_EQ(KRFEM_STRAIN_NONE, DataResultGroupPrivate::strainType(static_cast<qln::ug::StrainType>(3)));
    EXPECT_UG_CHECK(record, "", "Unsupported strain result type");

    record.clear();
    // Operations 0 to 18 keep their number, and the public unknown value passes as 99 unreported.
    // The first value past the range, 19, becomes NOT_DERIVED with a report.
    for (int op = 0; op <= 18; ++op)
        EXPECT_EQ(op, DataResultGroupPrivate::deriveOperation(static_cast<KRFEMResultDeriveOperation>(op)));
    EXPECT_EQ(99, DataResultGroupPrivate::deriveOperation(qln::ug::UNKNOWN_DERIVE_OPERATION));
    EXPECT_EQ(0u, record.count());
    EXPECT_EQ(qln::ug::NOT_DERIVED, DataResultGroupPrivate::deriveOperation(static_cast<KRFEMResultDeriveOperation>(19)));
    EXPECT_UG_CHECK(record, "", "Unsupported result derive operation");
}

TEST(UgConvert, MatrixColumnsColoursAndBoxes)
{
    KRMatrix4 m(0.0);
    m.LoadIdentity();
    // The engine matrix is indexed column first, so m[3][0] is row 0 of column 3 and has to appear
    // as rowCol(0, 3). Three different values would expose a transposed or reordered copy.
    m[3][0] = 10;
    m[3][1] = 20;
    m[3][2] = 30;
    const qln::Mat4d pub = Convert::toMat4d(m);
    EXPECT_EQ(10.0, pub.rowCol(0, 3));
    EXPECT_EQ(20.0, pub.rowCol(1, 3));
    EXPECT_EQ(30.0, pub.rowCol(2, 3));
    const KRMatrix4 back = Convert::toKRMatrix4(pub);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.v[i], back.v[i]) << i;

    // Halves round away from zero: 0.5 x 255 = 127.5 gives 128.
    const KRByteColor half = Convert::toKRByteColor(qln::Color3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(128, half.r);
    // Components are clamped before they become bytes: -0.2 gives 0, and 1.5, which would scale to
    // 382.5, gives 255.
    EXPECT_EQ(0, Convert::toKRByteColor(qln::Color3f(-0.2f, 0.0f, 0.0f)).r);
    EXPECT_EQ(255, Convert::toKRByteColor(qln::Color3f(1.5f, 0.0f, 0.0f)).r);
    EXPECT_EQ(255, Convert::toKRByteColor(qln::Color3f(1, 1, 1)).g);
    // The way back divides by 255, so 51 becomes 0.2.
    const qln::Color3f c = Convert::toColor3f(KRByteColor(255, 0, 51));
    EXPECT_FLOAT_EQ(1.0f, c.r());
    EXPECT_FLOAT_EQ(0.0f, c.g());
    EXPECT_FLOAT_EQ(0.2f, c.b());

    KRBox invalid;
    // A reset engine box holds no extent and must arrive as an invalid public box, not as a box
    // with odd corners.
    invalid.Reset();
    EXPECT_FALSE(Convert::toBoundingBox(invalid).isValid());
    const qln::BoundingBox box = Convert::toBoundingBox(KRBox(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(qln::Vec3d(1, 2, 3), box.min());
    EXPECT_EQ(qln::Vec3d(4, 5, 6), box.max());
    const qln::Plane plane = Convert::toPlane(KRPlane(1, 2, 3, 4));
    EXPECT_EQ(3.0, plane.C());
    EXPECT_EQ(4.0, Convert::toKRPlane(plane).D);
}

TEST(UgConvert, StringsVectorArraysAndImages)
{
    // The non-ASCII letter shows that the text survives both the round trip and the conversion to
    // a wide string.
    const qln::Str s(u8"Verschiebung \u00fc");
    EXPECT_EQ(s, Convert::toStr(Convert::toKRString(s)));
    EXPECT_EQ(std::wstring(L"Verschiebung \u00fc"), Convert::toStdWString(Convert::toKRString(s)));

    KRVectorArray array;
    Convert::toKRVectorArray({qln::Vec3d(1, 2, 3), qln::Vec3d(4, 5, 6)}, &array);
    ASSERT_EQ(2, array.GetNumItems());
    EXPECT_EQ(KRVector(4, 5, 6), array.Get(size_t(1)));
    // The vector starts with one entry to prove that the output is replaced: appending would give
    // three items instead of two. Empty input likewise empties the engine array below.
    std::vector<qln::Vec3d> back{qln::Vec3d(9, 9, 9)};
    Convert::toStdVectorVec3d(array, &back);
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ(qln::Vec3d(1, 2, 3), back[0]);
    Convert::toKRVectorArray({}, &array);
    EXPECT_EQ(0, array.GetNumItems());

    qln::Image image;
    // Two pixels in one row, three bytes each, so byte 4 is the green value of the second pixel,
    // 5.
    const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
    image.setFromRgb(rgb, 2, 1);
    zvl::ref<KRRGBImage> krImage(new KRRGBImage);
    Convert::toKRRGBImage(image, krImage.p());
    ASSERT_EQ(2, krImage->GetSize().width);
    EXPECT_EQ(5, krImage->GetImageDataPtr()[4]);
    qln::Image again;
    Convert::toImage(*krImage, &again);
    EXPECT_EQ(image.getAsRgb(), again.getAsRgb());
    // An empty public image leaves the engine image untouched.
    Convert::toKRRGBImage(qln::Image(), krImage.p());
    EXPECT_EQ(2, krImage->GetSize().width);

    ugtest::ContinueAndRecord record;
    // A null target is refused by a check that names the parameter, in both directions.
    Convert::toKRRGBImage(image, nullptr);
    EXPECT_UG_CHECK(record, "krImage", "");
    Convert::toImage(*krImage, nullptr);
    EXPECT_UG_CHECK(record, "nqImage", "");
}
