#pragma once
// A scene on the stepped clock over a content folder of its own, written by the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "base/clock.h"
#include "base/loop.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene.h"

namespace Zestory::Testing {

class TempContent {
public:
    TempContent() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("zestory-content-" + std::string(info ? info->name() : "test") + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "content");
    }
    ~TempContent() { std::filesystem::remove_all(root); }

    std::filesystem::path Content() const { return root / "content"; }
    // Writes `text` to content/<relative>, making folders as needed.
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = Content() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::filesystem::path root;
};

struct SceneFixture : ::testing::Test {
    TempContent files;
    SteppedClock clock;
    Loop loop{clock, 7};
    Resources resources{files.Content(), loop};
    Scene scene{loop, resources};

    // Writes the template `name` and makes an object of it in the scene.
    SceneObject& Make(const std::string& name, const std::string& yaml) {
        files.Write(name + ".yaml", yaml);
        SceneObject* made = scene.Instantiate(name);
        if (!made) throw std::runtime_error("the template " + name + " made nothing");
        return *made;
    }

    void Frames(int count, Millis step = Millis(16)) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(step);
            scene.RunFrame();
        }
    }
};

}  // namespace Zestory::Testing
