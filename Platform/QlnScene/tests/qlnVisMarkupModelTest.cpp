/*
 * Builds one markup model from triangle, line, point and label parts and reads it back: the stored
 * arguments of the parts, the box around all of them, and the emptied model. Parts are looked up
 * in the order they were added, so each index below depends on the sequence of addPart() calls.
 */
#include "qlnVisMarkupModel.h"

#include "qlnVisFont.h"

#include <gtest/gtest.h>

using namespace qln::vis;

TEST(QlnVisMarkupModel, PartsKeepWhatTheyWereCreatedWith)
{
    qln::PtrRef<MarkupModel> model = new MarkupModel;
    model->addPart(MarkupPartTriangles::create({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, qln::Color3f(1, 0, 0), 1.0f, 0.0f, 0.1f));
    model->addPart(MarkupPartLines::create(qln::Vec3d(0, 0, 0), qln::Vec3d(0, 0, 4), qln::Color3f(0, 1, 0), 5.0f, true, 0.2f));
    model->addPart(MarkupPartPoints::create(qln::Vec3d(-2, 0, 0), qln::Color3f(0, 0, 1), 5.0f, false, 0.0f));
    MarkupPartLabels* label = MarkupPartLabels::create(qln::Vec3d(1, 2, 3), "Element: #1", MarkupPartLabels::ON_TOP);
    model->addPart(label);
    // A null part is not stored: five calls leave four parts.
    model->addPart(nullptr);
    ASSERT_EQ(4u, model->partCount());

    const MarkupPart* triangles = model->part(0);
    EXPECT_EQ(MarkupPart::TRIANGLES, triangles->kind());
    EXPECT_EQ(3u, triangles->vertices().size());
    EXPECT_EQ((std::vector<float>{1.0f, 0.0f, 0.1f}), triangles->floatArguments());
    EXPECT_TRUE(triangles->boolArguments().empty());
    const MarkupPart* lines = model->part(1);
    EXPECT_EQ((std::vector<qln::Vec3d>{{0, 0, 0}, {0, 0, 4}}), lines->vertices());
    // The floats keep the order of create()'s arguments without the bool between them.
    EXPECT_EQ((std::vector<float>{5.0f, 0.2f}), lines->floatArguments());
    EXPECT_EQ(std::vector<bool>{true}, lines->boolArguments());
    EXPECT_EQ(qln::Color3f(0, 0, 1), model->part(2)->color());
    const MarkupPartLabels* labels = static_cast<const MarkupPartLabels*>(model->part(3));
    EXPECT_EQ(qln::Str("Element: #1"), labels->text());
    EXPECT_EQ(MarkupPartLabels::ON_TOP, labels->drawMode());
    EXPECT_EQ(nullptr, labels->font());
    EXPECT_EQ(nullptr, model->part(4));

    const qln::BoundingBox box = model->boundingBox();
    // The point supplies x -2; the label at (1, 2, 3) supplies x 1 and y 2, the line's end z 4.
    EXPECT_EQ(qln::Vec3d(-2, 0, 0), box.min());
    EXPECT_EQ(qln::Vec3d(1, 2, 4), box.max());
    model->removeAllParts();
    EXPECT_EQ(0u, model->partCount());
    EXPECT_FALSE(model->boundingBox().isValid());
}
