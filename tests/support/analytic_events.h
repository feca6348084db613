#pragma once
// The events of one name that the game reports while a recorder stands, each as the value of one
// of its parameters, through an analytics manager of the recorder's own.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/sdk.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"

namespace Zestory::Testing {

struct AnalyticEvents final : IAppMetricsSdk {
    AnalyticEvents(std::string event, std::string parameter)
        : event(std::move(event)), parameter(std::move(parameter)) {
        Analytic::AnalyticManager::GetTracker<Analytic::ProfileMetricsAnalyticTracker>()->Initialize(this);
    }
    std::vector<std::string> values;

    void ReportEvent(std::string_view name, const SdkParams& params) override {
        if (name != event) return;
        for (const auto& [key, value] : params)
            if (key == parameter) values.push_back(std::get<std::string>(value));
    }
    void ReportUserProfile(const TextPairs&) override {}
    void SendEventsBuffer() override {}
    void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)>) override {}

private:
    std::string event, parameter;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{this, nullptr, nullptr, nullptr}, nullptr};
};

}  // namespace Zestory::Testing
