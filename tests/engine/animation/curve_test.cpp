#include <gtest/gtest.h>

#include "base/format.h"
#include "engine/animation/curve.h"

namespace Zestory {
namespace {

DataNode Yaml(const std::string& text) { return DataNode::Parse(text, "curve.yaml"); }

// Reads `text` over `curve`, as a template reads a curve field over the value it has already.
Curve ReadCurve(const std::string& text, Curve curve = {}) {
    struct NoAssets : FieldReader {
        void Defer(std::function<void()> resolve) override { resolve(); }
        SceneObject& FindObject(const DataNode& at) override { at.Fail("no objects"); }
        SceneObject* Holder() override { return nullptr; }
        std::shared_ptr<Asset> LoadAsset(std::type_index, const DataNode& at) override { at.Fail("no assets"); }
        std::shared_ptr<Template> TemplateHandle(const DataNode& at) override { at.Fail("no templates"); }
    } reader;
    FieldCodec<Curve>::Read(Yaml(text), curve, reader);
    return curve;
}

// A document with nothing in it still stands at its file's first line, so a mistake found in it
// names the file.
TEST(Documents, AnEmptyDocumentStandsAtItsFilesFirstLine) {
    for (const char* text : {"", "# nothing\n"}) {
        const DataNode document = Yaml(text);
        EXPECT_EQ(document.Place().ToString(), "curve.yaml:1") << text;
        try {
            document.Fail("it says nothing");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), "curve.yaml:1: it says nothing") << text;
        }
    }
}

// A number is the whole of its text, a leading plus allowed; anything more or less is refused.
TEST(Documents, NumbersAreTheWholeOfTheirText) {
    for (const auto& [text, value] : {std::pair{"1.5", 1.5}, std::pair{"+2", 2.0}, std::pair{"-0.25", -0.25}})
        EXPECT_DOUBLE_EQ(Yaml(text).AsDouble(), value) << text;
    EXPECT_EQ(Yaml("+7").AsInt(), 7);
    EXPECT_EQ(Yaml("-3").AsInt(), -3);
    for (const char* text : {"1.5x", "+", "x1", "1 2"}) {
        EXPECT_THROW(Yaml(text).AsDouble(), ContentError) << text;
        EXPECT_THROW(Yaml(text).AsInt(), ContentError) << text;
    }
    EXPECT_THROW(Yaml("3.5").AsInt(), ContentError) << "a whole number has no fraction";
}

TEST(Curve, EvaluatesEachModeBetweenAndBeyondItsKeys) {
    struct Case {
        const char* yaml;
        float time;
        float expected;
    } cases[] = {
        {"{mode: Linear, keys: [[0, 0], [2, 4]]}", 0.5f, 1.0f},
        {"{mode: Linear, keys: [[0, 0], [2, 4]]}", -1.0f, 0.0f},  // before the first key
        {"{mode: Linear, keys: [[0, 0], [2, 4]]}", 9.0f, 4.0f},   // after the last
        {"{mode: Step, keys: [[0, 1], [1, 5], [2, 9]]}", 1.5f, 5.0f},
        {"{mode: Step, keys: [[0, 1], [1, 5], [2, 9]]}", 2.0f, 9.0f},
        // Smooth with flat ends: half-way between two keys is half-way, a quarter is eased.
        {"[[0, 0], [1, 1]]", 0.5f, 0.5f},
        {"[[0, 0], [1, 1]]", 0.25f, 0.15625f},
        // An interior smooth key takes the slope between its neighbours, so the curve passes
        // through it without a corner: a straight line stays straight.
        {"[[0, 0], [1, 1], [2, 2]]", 1.0f, 1.0f},
        // Given tangents: a slope of 2 leaving 0 and flat arriving at 1.
        {"[[0, 0, 0, 2], [1, 1, 0, 0]]", 0.5f, 0.75f},
        // A key of four items keeps its tangents among keys of two.
        {"{mode: Linear, keys: [[0, 0], [1, 1, 0, 0], [2, 0]]}", 0.5f, 0.625f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ReadCurve(c.yaml).Evaluate(c.time), c.expected) << c.yaml << " at " << c.time;
}

// A curve written as nothing is no curve, whatever the field held before (a used template's curve).
TEST(Curve, ACurveWrittenAsNothingIsEmpty) {
    const Curve held = ReadCurve("[[0, 1], [1, 2]]");
    ASSERT_FALSE(held.Empty());
    EXPECT_TRUE(ReadCurve("~", held).Empty());
}

// A smooth curve leaves its first key and arrives at its last one flat, and an interior key takes
// the slope between its neighbours, wherever the keys lie in time.
TEST(Curve, SmoothEndsAreFlatAtAnyTime) {
    for (float at : {-100.0f, 0.0f, 100.0f}) {
        const Curve curve = ReadCurve(Format("[[{0}, 0], [{1}, 2], [{2}, 3]]", at, at + 1, at + 3));
        EXPECT_NEAR(curve.Evaluate(at + 0.5f), 0.875f, 1e-5f) << at;
        EXPECT_NEAR(curve.Evaluate(at + 2.0f), 2.75f, 1e-5f) << at;
    }
}

TEST(Curve, RefusesMisshapenKeysWhereTheyAreWritten) {
    struct Case {
        const char* yaml;
        const char* message;
    } cases[] = {
        {"[[0, 0], [1]]", "expected a key"},
        {"[[1, 0], [0, 1]]", "key times must not decrease"},
        {"{mode: Bouncy, keys: [[0, 0]]}", "'Bouncy' is not one of"},
        {"{keys: [[0, 0]], speed: 2}", "a curve has only"},
        {"[[0, high]]", "expected a number"},
    };
    for (const Case& c : cases) {
        try {
            ReadCurve(c.yaml);
            ADD_FAILURE() << c.yaml << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.yaml << ": " << e.Message();
            EXPECT_EQ(e.Place().line, 1);
        }
    }
}

}  // namespace
}  // namespace Zestory
