#pragma once
// The analytics events that the app-metrics service receives, in order, with their parameters,
// for as long as the recorder lives.

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"

namespace Zestory::Testing {

struct ReportedEvents final : IAppMetricsSdk {
    std::vector<std::string> events;
    std::vector<SdkParams> params;  // of each event, beside its name
    void ReportEvent(std::string_view name, const SdkParams& eventParams) override {
        events.emplace_back(name);
        params.push_back(eventParams);
    }
    void ReportUserProfile(const TextPairs&) override {}
    void SendEventsBuffer() override {}
    void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)>) override {}
    int Count(std::string_view name) const { return int(std::ranges::count(events, name)); }
    // The text under `key` of each `event`, in order.
    std::vector<std::string> Values(std::string_view event, std::string_view key) const {
        std::vector<std::string> values;
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] == event)
                for (const auto& [name, value] : params[i])
                    if (name == key) values.push_back(std::get<std::string>(value));
        return values;
    }
    // Each `event`'s parameters in order, as one line: "event_id=3 place=-1".
    std::vector<std::string> Lines(std::string_view event) const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i] != event) continue;
            std::string line;
            for (const auto& [name, value] : params[i]) {
                if (!line.empty()) line += ' ';
                line += name + '=';
                if (const auto* text = std::get_if<std::string>(&value))
                    line += *text;
                else if (const auto* number = std::get_if<std::int64_t>(&value))
                    line += std::to_string(*number);
                else
                    line += std::to_string(std::get<double>(value));
            }
            lines.push_back(std::move(line));
        }
        return lines;
    }
    // The tutorial steps that the finished-step events name.
    std::vector<std::string> Steps() const { return Values("finish_tutorial_step", "tutorial_step"); }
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
