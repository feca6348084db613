#pragma once
// A scene over a content folder of the test's own, with the burger mix graph on the locator and
// a recorder of the log lines that the views write.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/log.h"
#include "core/game.h"
#include "engine/engine_fixture.h"
#include "kitchen/mix_fixture.h"

namespace Zestory::Testing {

class LogLines : public LogSink {
public:
    void Write(const LogRecord& record) override {
        std::lock_guard lock(mutex);
        lines.push_back(record.message);
    }
    bool Has(const std::string& text) const {
        std::lock_guard lock(mutex);
        for (const auto& line : lines)
            if (line == text) return true;
        return false;
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

struct ViewFixture : SceneFixture {
    ViewFixture() {
        scene.MakeActive();
        Game::GetMixController().Init(FromText<SvConfigGame::ConfigMixGraphs>("MixGraphs {" + BurgerGraph() + "}"),
                                      FromText<SvConfigGame::ConfigProductsGraphEntry>(BurgerEntries),
                                      FromText<SvConfigGame::ConfigRecipes>(BurgerRecipe),
                                      FromText<SvConfigGame::ConfigDevices>(MeatCooker));
        Log::AddSink(logLines);
    }
    ~ViewFixture() override {
        Log::RemoveSink(logLines);
        scene.Clear();
        Game::Reset();
    }

    std::shared_ptr<LogLines> logLines = std::make_shared<LogLines>();
};

}  // namespace Zestory::Testing
