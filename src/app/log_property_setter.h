#pragma once
// Names the log of each launch: "Log0.txt" on a device's first, "Log1.txt" on its second, and so
// on, in the data folder. The launch counter lives in the device profile.

#include <filesystem>

#include "base/log_manager.h"

namespace Zestory {

class LogPropertySetter : public ILogPropertySetter {
public:
    explicit LogPropertySetter(std::filesystem::path dataFolder) : dataFolder(std::move(dataFolder)) {}
    void SetProperties() override;

private:
    std::filesystem::path dataFolder;
};

}  // namespace Zestory
