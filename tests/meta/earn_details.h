/*
 * Takes the place of the metrics SDK behind the profile metrics tracker and keeps the details of
 * earn events, ignoring other events.
 */
#pragma once
// The details that the earn analytics told, one line an event: "detail_1=1 detail_2=77 ".

#include <string>
#include <vector>

#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"

namespace Zestory::Testing {

struct EarnDetails final : IAppMetricsSdk {
    EarnDetails() {
        // The tracker gets a pointer to this object, which therefore has to outlive the events
        // reported to it.
        Analytic::AnalyticManager::GetTracker<Analytic::ProfileMetricsAnalyticTracker>()->Initialize(this);
    }
    std::vector<std::string> earned;
    void ReportEvent(std::string_view name, const SdkParams& params) override {
        if (name != "earn_virtual_currency") return;
        std::string line;
        // Details must hold 64-bit integers, since std::get throws on another type.
        for (const auto& [key, value] : params)
            if (key.starts_with("detail_")) line += key + "=" + std::to_string(std::get<std::int64_t>(value)) + " ";
        // An earn event without details still adds an empty line.
        earned.push_back(line);
    }
    void ReportUserProfile(const TextPairs&) override {}
    void SendEventsBuffer() override {}
    void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)>) override {}
};

}  // namespace Zestory::Testing
