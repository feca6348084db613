#pragma once
// The fully specified cron-like times of the event schedules: "second minute hour day month
// [weekday] year", read as UTC. Pieces that are "*" or not numbers are skipped and the first six
// numbers taken in that order, so "0 30 12 25 12 * 2021" is 2021-12-25 12:30:00 and a weekday
// number where the star stands would be read as the year.

#include <cstdint>
#include <string_view>

namespace Zestory::CronTime {

// True with the moment in Unix milliseconds; false with 0 when fewer than six numbers are
// given or they form no valid date and time.
bool TryParse(std::string_view text, std::int64_t& milliseconds);

}  // namespace Zestory::CronTime
