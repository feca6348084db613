#pragma once
// A log collector's shipping that writes down the identities stamped on each entry ("key=value",
// in order) and how often it was stepped and flushed; it ships nothing.

#include <string>
#include <string_view>
#include <vector>

#include "base/log_manager.h"

namespace Zestory::Testing {

struct RecordingShipping : ILogShippingAppender {
    std::vector<std::string> values;
    int steps = 0, flushes = 0;
    void Write(const LogRecord&) override {}
    void SetPersistentValue(std::string_view key, std::string_view value) override {
        values.push_back(std::string(key) + "=" + std::string(value));
    }
    void Step() override { ++steps; }
    void Flush() override { ++flushes; }
};

}  // namespace Zestory::Testing
