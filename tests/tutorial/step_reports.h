#pragma once
// The tutorial's reports of its steps, as the app-metrics service receives them, for as long as
// the recorder lives.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"

namespace Zestory::Testing {

struct StepReports final : IAppMetricsSdk {
    std::vector<std::string> steps;
    void ReportEvent(std::string_view name, const SdkParams& params) override {
        if (name != "finish_tutorial_step") return;
        for (const auto& [key, value] : params)
            if (key == "tutorial_step") steps.push_back(std::get<std::string>(value));
    }
    void ReportUserProfile(const TextPairs&) override {}
    void SendEventsBuffer() override {}
    void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)>) override {}
};

// Sends the game's analytics to a StepReports.
struct StepReportsRecorder {
    StepReportsRecorder() {
        Analytic::AnalyticManager::GetTracker<Analytic::ProfileMetricsAnalyticTracker>()->Initialize(&reports);
    }
    StepReports reports;
    Analytic::AnalyticManager analytics{Analytic::AnalyticSdks{&reports, nullptr, nullptr, nullptr}, nullptr};
};

}  // namespace Zestory::Testing
