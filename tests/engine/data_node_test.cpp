// Content files as the engine reads them: values in our own types, and every mistake told with the
// file and line where it was written.

#include "engine/assets/data_node.h"

#include <gtest/gtest.h>

#include <string>

namespace Zestory {
namespace {

// The message of the content error that `read` throws, or "" when it throws none.
template <typename F>
std::string ErrorOf(F&& read) {
    // Only a ContentError becomes text here; an exception of another type passes through and fails
    // the calling test.
    try {
        read();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(DataNode, ABooleanIsOneOfSixWordsAndAnythingElseIsAMistakeAtItsLine) {
    struct Case {
        const char* text;
        const char* asBool;  // "1", "0", or the error
    };
    for (const Case& c :
         {Case{"true", "1"}, Case{"True", "1"}, Case{"yes", "1"}, Case{"false", "0"}, Case{"False", "0"},
          Case{"no", "0"}, Case{"maybe", "T.yaml:2: expected true or false, not 'maybe'"},
          Case{"1", "T.yaml:2: expected true or false, not '1'"}}) {
        // The value under test stands on the second line, after a filler key, so an error that
        // named the start of the file would read ":1:" and not match.
        const DataNode node = DataNode::Parse(std::string("a: x\nflag: ") + c.text + "\n", "T.yaml");
        const DataNode& flag = *node.Find("flag");
        std::string got = ErrorOf([&] { (void)flag.AsBool(); });
        // An empty message means the first call did not throw, so the second call can be used for
        // its value.
        if (got.empty()) got = flag.AsBool() ? "1" : "0";
        EXPECT_EQ(got, c.asBool) << c.text;
    }
}

TEST(DataNode, MapsKeepTheFileOrderAndKnowQuotedValues) {
    const DataNode doc = DataNode::Parse("zeta: 1\nalpha: 'two'\nmid: [a, b]\nnone:\n", "M.yaml");
    ASSERT_TRUE(doc.IsMap());
    std::string keys;
    for (const auto& [key, value] : doc.Entries()) keys += key + ",";
    EXPECT_EQ(keys, "zeta,alpha,mid,none,");
    EXPECT_FALSE(doc.Find("zeta")->Quoted());
    EXPECT_TRUE(doc.Find("alpha")->Quoted());
    EXPECT_EQ(doc.Find("mid")->Items().size(), 2u);
    EXPECT_EQ(doc.Find("mid")->Items()[1].Text(), "b");
    EXPECT_TRUE(doc.Find("none")->IsNull());
    EXPECT_EQ(doc.Find("absent"), nullptr);
    EXPECT_EQ(doc.Find("mid")->Find("a"), nullptr) << "a list has no keys";
    EXPECT_EQ(doc.Place().ToString(), "M.yaml:1");
}

TEST(DataNode, AnAliasCopiesItsAnchor) {
    const DataNode doc = DataNode::Parse("base: &b {x: 1}\ncopy: *b\n", "A.yaml");
    EXPECT_EQ(doc.Find("copy")->Find("x")->AsInt(), 1);
}

TEST(DataNode, MistakesNameTheirFileAndLine) {
    struct Case {
        const char* yaml;
        const char* error;
    };
    for (const Case& c : {
             Case{"a: 1\nb: 2\na: 3\n", "E.yaml:3: 'a' is given twice"},
             Case{"a: 1\n? [x]\n: 2\n", "E.yaml:2: a key must be a name"},
             Case{"a: [1, 2\n", ""},  // the parser's own words follow the place
         }) {
        const std::string got = ErrorOf([&] { (void)DataNode::Parse(c.yaml, "E.yaml"); });
        // With no fixed message to compare, only the start of the text is checked: rfind from
        // position 0 can match nowhere else.
        if (*c.error) {
            EXPECT_EQ(got, c.error) << c.yaml;
        } else {
            EXPECT_EQ(got.rfind("E.yaml:", 0), 0u) << got;
        }
    }
    // Each value has a line of its own, so the numbers 1, 2 and 3 below show that an error takes
    // the place of the node asked, not of the document.
    const DataNode doc = DataNode::Parse("list: [1]\nmap: {a: 1}\nvalue: 3\n", "K.yaml");
    EXPECT_EQ(ErrorOf([&] { (void)doc.Find("list")->Text(); }), "K.yaml:1: expected a single value");
    EXPECT_EQ(ErrorOf([&] { (void)doc.Find("map")->Items(); }), "K.yaml:2: expected a list");
    EXPECT_EQ(ErrorOf([&] { (void)doc.Find("value")->Entries(); }), "K.yaml:3: expected a map of names to values");
}

TEST(DataNode, CheckKeysStopsAtTheFirstUnknownKey) {
    const DataNode doc = DataNode::Parse("size: 1\ncolour: red\nshape: box\n", "C.yaml");
    EXPECT_EQ(ErrorOf([&] { doc.CheckKeys({"size", "colour", "shape"}, "the box"); }), "");
    // Both 'colour' and 'shape' are unknown here, and the one that comes first in the file is
    // reported.
    EXPECT_EQ(ErrorOf([&] { doc.CheckKeys({"size"}, "the box"); }), "C.yaml:2: the box has no 'colour'");
    EXPECT_EQ(ErrorOf([&] { doc.CheckKeys({"shape", "colour"}, "the box"); }), "C.yaml:1: the box has no 'size'");
}

}  // namespace
}  // namespace Zestory
