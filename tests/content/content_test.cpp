#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/clock.h"
#include "base/loop.h"
#include "engine/assets/data_node.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"

namespace Zestory {
namespace {

std::filesystem::path ContentFolder() {
    const char* source = std::getenv("ZESTORY_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "content";
}

bool IsDataAsset(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string first;
    while (std::getline(in, first))
        if (!first.empty() && first[0] != '#') break;
    return first.rfind("asset:", 0) == 0;
}

// Every template and data asset in content/ builds without a mistake: the test main fails this
// test on any error that loading logs, with the file and line.
TEST(Content, EveryTemplateAndDataAssetLoads) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(ContentFolder(), loop);
    const std::vector<std::string> yaml{".yaml"};
    for (const std::string& path : resources.List(yaml)) {
        SCOPED_TRACE(path);
        const auto file = resources.FindFile(path, yaml);
        ASSERT_TRUE(file);
        if (IsDataAsset(*file))
            EXPECT_NE(resources.LoadAs(typeid(DataAsset), true, path), nullptr);
        else
            EXPECT_NE(resources.LoadTemplate(path), nullptr);
    }
}

}  // namespace
}  // namespace Zestory
