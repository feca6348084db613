#pragma once
// Entities and containers filled from protobuf text, and a temporary folder per test.

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "configs/config_container.h"
#include "configs/config_entity.h"

namespace Zestory::Testing {

// A message of the entity's own type, parsed from text.
inline std::shared_ptr<Configs::ConfigMessage> MessageFor(const Configs::IConfigEntity& entity, std::string_view text) {
    std::shared_ptr<Configs::ConfigMessage> message(entity.MessageParser().New());
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(std::string(text), message.get())) << text;
    return message;
}

template <class Entity>
std::unique_ptr<Entity> EntityFrom(std::string_view text) {
    auto entity = std::make_unique<Entity>();
    entity->UpdateConfig(MessageFor(*entity, text));
    return entity;
}

// Applies the text as the kind's message and returns the now findable entity.
template <class Entity>
const Entity& Apply(Configs::ProtobuffConfigContainer& container, uint32_t kind, std::string_view text) {
    container.UpdateConfig(kind, MessageFor(*container.Entity(kind), text));
    const Entity* entity = container.GetConfig<Entity>();
    EXPECT_NE(entity, nullptr);
    return *entity;
}

// A fresh empty folder under the system's temporary folder, removed at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() / ("zestory-" + std::string(test->test_suite_name()) + "-" +
                                                         test->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;

    std::filesystem::path path;
};

}  // namespace Zestory::Testing
