#pragma once
// The names of the analytics events that the app-metrics service receives, in order, for as long
// as the recorder lives.

#include <algorithm>
#include <string>
#include <vector>

#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"

namespace Zestory::Testing {

struct ReportedEvents final : IAppMetricsSdk {
    std::vector<std::string> events;
    void ReportEvent(std::string_view name, const SdkParams&) override { events.emplace_back(name); }
    void ReportUserProfile(const TextPairs&) override {}
    void SendEventsBuffer() override {}
    void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)>) override {}
    int Count(std::string_view name) const { return int(std::ranges::count(events, name)); }
};

// Sends the game's analytics to a ReportedEvents.
struct ReportedEventsRecorder {
    ReportedEventsRecorder() {
        Analytic::AnalyticManager::GetTracker<Analytic::ProfileMetricsAnalyticTracker>()->Initialize(&reported);
    }
    ReportedEvents reported;
    Analytic::AnalyticManager analytics{Analytic::AnalyticSdks{&reported, nullptr, nullptr, nullptr}, nullptr};
};

}  // namespace Zestory::Testing
