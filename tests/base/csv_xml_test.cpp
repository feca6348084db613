/*
 * Pins how text from CSV and XML turns into typed values, and which text is refused. The CSV tests
 * feed whole texts to the reader and look cells up by the header's names, each cell compared
 * together with its type. The XML tests read attributes through typed getters: the fixture parses
 * one element for the common cases, while the tables of edge cases build a small document per row.
 * Where a getter throws and where it falls back to 0 is part of what they fix.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "base/csv_reader.h"
#include "base/xml_node.h"

namespace Zestory {
namespace {

using CSVReader::Value;

TEST(CSVReader, TypesCellsAndKeepsQuotedCommas) {
    // Quotes do not force text: "007" becomes the int 7 and "1,000.5" the float 1000.5, its comma
    // taken as a thousands mark. The backslash in x\y is dropped. The blank line before the last
    // row makes no record, so three remain.
    const auto records = CSVReader::ReadText("id,name,score\n1,\"a,b\",2.5\n\"007\",x\\y,\"1,000.5\"\n\n3\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].At("id"), Value(1));
    EXPECT_EQ(records[0].At("name"), Value(std::string("a,b")));
    EXPECT_EQ(records[0].At("score"), Value(2.5f));
    EXPECT_EQ(records[1].At("id"), Value(7));
    EXPECT_EQ(records[1].At("name"), Value(std::string("xy")));
    EXPECT_EQ(records[1].At("score"), Value(1000.5f));
    EXPECT_EQ(records[2].size(), 1u);  // missing trailing cells leave their columns out
}

TEST(CSVReader, EveryLineBreakFormReadsAlike) {
    const auto lf = CSVReader::ReadText("a,b\n1,2\n3,4");
    ASSERT_EQ(lf.size(), 2u);
    // Here \n\r counts as a line break just as \r\n does, and the break that ends the last text
    // adds no record.
    for (const char* text : {"a,b\r\n1,2\r\n3,4", "a,b\r1,2\r3,4", "a,b\n\r1,2\n\r3,4\r\n"}) {
        const auto other = CSVReader::ReadText(text);
        ASSERT_EQ(other.size(), lf.size()) << text;
        for (std::size_t i = 0; i < lf.size(); ++i) EXPECT_EQ(other[i].At("b"), lf[i].At("b"));
    }
    // The first line is the header even when it is empty: every line after it is a record.
    const auto headless = CSVReader::ReadText("\na,b\n1,2");
    // An empty header still names one column, the empty string. The line "a,b" therefore keeps its
    // first cell under that name and loses the second, which has no column.
    ASSERT_EQ(headless.size(), 2u);
    EXPECT_EQ(headless[0].At(""), Value(std::string("a")));
    EXPECT_EQ(headless[1].At(""), Value(1));
}

TEST(CSVReader, HeaderAloneAndExtraCellsGiveNothingMore) {
    EXPECT_TRUE(CSVReader::ReadText("id,name").empty());
    EXPECT_TRUE(CSVReader::ReadText("").empty());
    // The header keeps its quotes, so "id" with them and id without are two separate columns. The
    // third cell has no name to go under and is left out.
    const auto records = CSVReader::ReadText("\"id\",id\n1,2,3");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].At("\"id\""), Value(1));  // names are taken as they stand
    EXPECT_EQ(records[0].At("id"), Value(2));
    EXPECT_EQ(records[0].size(), 2u);
}

// The document owns the parsed tree and the node is just a handle into it, so both live in the
// fixture. GoogleTest builds a new fixture for each test, so no test sees another's changes.
struct XmlTest : ::testing::Test {
    pugi::xml_document doc;
    pugi::xml_node node;
    void SetUp() override {
        // A fatal failure here keeps the test body from running on a null node.
        ASSERT_TRUE(doc.load_string(R"(<a f="3.9" w="abc" i="-12" l="1, 2,3" bad="1,x" t=" TRUE " n="no"
            d="2021-12-25 12:30:05" day="2021-12-25" us="12/25/2021 08:00" iso="2021-12-25T12:30:00.25"
            ms="2021-12-25T12:30:00.125" more="2021-12-25T12:30:00.1239" feb="2021-02-30 00:00"><b><c/></b></a>)"));
        node = doc.child("a");
    }
};

TEST_F(XmlTest, ReadsTypedAttributes) {
    using namespace XmlNodeExtentions;
    EXPECT_EQ(GetInt(node, "f"), 3);
    // Text that is no number reads as 0 instead of throwing; GetFloat throws for this same
    // attribute.
    EXPECT_EQ(GetInt(node, "w"), 0);
    EXPECT_EQ(GetInt(node, "i"), -12);
    EXPECT_FLOAT_EQ(GetFloat(node, "f"), 3.9f);
    // The list in the attribute has a space after its first comma, which is accepted.
    EXPECT_EQ(GetIntList(node, "l"), (std::vector<std::int32_t>{1, 2, 3}));
    // The attribute is " TRUE ", so neither letter case nor the spaces around the word matter.
    EXPECT_TRUE(GetBool(node, "t"));
    EXPECT_EQ(GetStr(node, "w"), "abc");
    using namespace std::chrono;
    EXPECT_EQ(GetTime(node, "d"), local_days{2021y / 12 / 25} + 12h + 30min + 5s);
    EXPECT_EQ(GetTime(node, "day"), local_days{2021y / 12 / 25}) << "a date alone is its midnight";
    EXPECT_EQ(GetTime(node, "us"), local_days{2021y / 12 / 25} + 8h);
    // The fraction is read by decimal place, not as a count of milliseconds: .25 is 250 ms.
    EXPECT_EQ(GetTime(node, "iso"), local_days{2021y / 12 / 25} + 12h + 30min + 250ms);
    EXPECT_EQ(GetTime(node, "ms"), local_days{2021y / 12 / 25} + 12h + 30min + 125ms);
    EXPECT_EQ(GetTime(node, "more"), local_days{2021y / 12 / 25} + 12h + 30min + 123ms)
        << "digits past the third dropped";
}

TEST_F(XmlTest, MissingOrMalformedAttributesThrow) {
    using namespace XmlNodeExtentions;
    EXPECT_THROW(GetStr(node, "none"), XmlError);
    // An absent attribute throws, unlike one that is present with text that is no number.
    EXPECT_THROW(GetInt(node, "none"), XmlError);
    EXPECT_THROW(GetFloat(node, "w"), XmlError);
    EXPECT_THROW(GetIntList(node, "bad"), XmlError);
    // The value "no" is refused, not read as false.
    EXPECT_THROW(GetBool(node, "n"), XmlError);
    EXPECT_THROW(GetTime(node, "w"), XmlError);
    // 30 February has the right shape but is no calendar day.
    EXPECT_THROW(GetTime(node, "feb"), XmlError);
}

// The edges of a date and time: the last year, minute and second are read; one past any is refused,
// and so is an empty or blank value.
TEST(XmlTime, AcceptsTheLastOfEachFieldAndRefusesOnePast) {
    // Besides its range, each field has a width limit: 012 is refused as an hour though its value
    // would fit, and so is a year of five digits.
    const std::pair<const char*, bool> cases[] = {
        {"9999-12-31 23:59:59", true},
        {"0001-01-01 00:00", true},
        {"0000-01-01 00:00", false},
        {"2021-12-25 24:00", false},
        {"2021-12-25 12:60", false},
        {"2021-12-25 12:30:60", false},
        {"10000-01-01 00:00", false},
        {"02021-12-25 00:00", false},
        {"2021-012-25 00:00", false},
        {"2021-12-025 00:00", false},
        {"2021-12-25 012:00", false},
        {"2021-12-25 12:030", false},
        {"2021-12-25 12:30:059", false},
        {"12/31/9999 23:59", true},
        {"2021-12-25", true},  // a date alone
        {"12/25/2021", true},
        {"012/25/2021 00:00", false},
        {"12/025/2021 00:00", false},
        {"2021-12-25 12:30:00.1239", true},
        {"2021-12-25 12:30:00.1239Z", false},  // anything after the fraction's digits
        {"2021-12-25 12:", false},             // a field without digits
        {"2021-12-25 :30", false},
        {"", false},
        {"  ", false},
    };
    for (const auto& [text, valid] : cases) {
        pugi::xml_document doc;
        doc.append_child("a").append_attribute("t").set_value(text);
        if (valid)
            EXPECT_NO_THROW(XmlNodeExtentions::GetTime(doc.child("a"), "t")) << text;
        else
            EXPECT_THROW(XmlNodeExtentions::GetTime(doc.child("a"), "t"), XmlError) << text;
    }
}

// A whole number written with a fraction is cut toward zero while it fits 32 bits; past that it
// reads as 0.
TEST(XmlInt, AFractionIsCutTowardZeroWhileItFits) {
    // The two ends differ: 2147483647.9 is cut to the largest int, but -2147483648.5 reads as 0
    // even though cutting it would give the smallest one.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"2147483647.9", 2147483647},
        {"-2147483647.9", -2147483647},
        {"2147483648.0", 0},
        {"-2147483648.5", 0},
        {"-0.5", 0},
    };
    for (const auto& [text, value] : cases) {
        pugi::xml_document doc;
        doc.append_child("a").append_attribute("n").set_value(text);
        EXPECT_EQ(XmlNodeExtentions::GetInt(doc.child("a"), "n"), value) << text;
    }
}

// Children are indented by the given number of spaces; none or fewer than none leaves them flush.
TEST_F(XmlTest, WritesOneElementALineIndented) {
    for (const auto& [indentation, expected] :
         {std::pair{2, "<b>\n  <c />\n</b>\n"}, std::pair{0, "<b>\n<c />\n</b>\n"},
          std::pair{-3, "<b>\n<c />\n</b>\n"}})
        EXPECT_EQ(XmlNodeExtentions::GetString(node.child("b"), indentation), expected) << indentation;
}

}  // namespace
}  // namespace Zestory
