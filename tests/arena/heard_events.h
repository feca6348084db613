#pragma once
// An analytics tracker that keeps each event's parameters as text, by event: the last of each kind.

#include <map>
#include <string>
#include <string_view>

#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"

namespace Zestory::Testing {

struct HeardEvents final : Analytic::AttributionAbstractAnalyticTracker {
    using Heard = std::map<std::string, std::map<std::string, std::string>>;
    Heard& heard;
    explicit HeardEvents(Heard& into) : heard(into) {}
    void LogEvent(std::string_view eventType, const Analytic::AnalyticParams* parameters) override {
        auto& event = heard[std::string(eventType)];
        if (parameters)
            for (const auto& [key, value] : *parameters) event[key] = Analytic::ValueText(value);
    }
};

}  // namespace Zestory::Testing
