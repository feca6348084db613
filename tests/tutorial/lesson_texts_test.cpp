#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "support/source_tree.h"

namespace Zestory {
namespace {

std::map<std::string, std::string> EnglishTexts() {
    std::ifstream in(Testing::SourceContent() / "en.json");
    const nlohmann::json file = nlohmann::json::parse(in);
    std::map<std::string, std::string> texts;
    for (const auto& entry : file.at("strings")) texts[entry.at("key")] = entry.at("value");
    return texts;
}

std::string Lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A lesson's line that sends the player to a device calls it by the name that the kitchen's
// upgrade list gives it, so that the player finds the same thing under one word.
TEST(LessonTexts, ALineNamesItsDeviceAsTheKitchenDoes) {
    const auto texts = EnglishTexts();
    const struct {
        const char* line;
        const char* device;
    } cases[] = {
        {"tutorial_burger_substep_2", "device_CookerNoWare"},
        {"tutorial_salad_substep_2", "device_SlicingTable"},
        {"tutorial_burger_6_1", "device_ColaMachine"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(texts.contains(c.line)) << c.line;
        ASSERT_TRUE(texts.contains(c.device)) << c.device;
        EXPECT_NE(Lower(texts.at(c.line)).find(Lower(texts.at(c.device))), std::string::npos)
            << c.line << ": \"" << texts.at(c.line) << "\" does not say \"" << texts.at(c.device) << "\"";
    }
}

// The map's hint sends the player to the event card by the heading the map shows over it.
TEST(LessonTexts, TheMapHintNamesTheEventAsTheMapsHeadingDoes) {
    const auto texts = EnglishTexts();
    ASSERT_TRUE(texts.contains("map_phase_title"));
    const std::string heading = Lower(texts.at("map_phase_title"));
    for (const char* line : {"tutorial_event_map_1_coop", "tutorial_event_map_1"}) {
        ASSERT_TRUE(texts.contains(line)) << line;
        EXPECT_NE(Lower(texts.at(line)).find(heading), std::string::npos)
            << line << ": \"" << texts.at(line) << "\" does not say \"" << texts.at("map_phase_title") << "\"";
    }
}

}  // namespace
}  // namespace Zestory
