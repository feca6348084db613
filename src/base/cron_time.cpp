/*
 * Turns a schedule text into Unix milliseconds in two steps: it collects the first six numbers,
 * then checks each field's range before doing calendar arithmetic. The result is zeroed at the
 * start and written again only on success, so a failure leaves 0.
 */
#include "base/cron_time.h"

#include <algorithm>
#include <chrono>
#include <tuple>
#include <vector>

#include "base/numbers.h"

namespace Zestory::CronTime {

bool TryParse(std::string_view text, std::int64_t& milliseconds) {
    milliseconds = 0;
    std::vector<std::int32_t> dateParts;
    std::size_t at = 0;
    while (at < text.size() && dateParts.size() < 6) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        const std::string_view piece = text.substr(at, space - at);
        // After the last piece this lies past the text's end, which ends the loop.
        at = space + 1;
        if (piece.empty() || piece == "*") continue;
        if (auto number = ParseInt32(piece)) dateParts.push_back(*number);
    }
    if (dateParts.size() < 6) return false;
    const auto [second, minute, hour, day, month, year] =
        std::tuple{dateParts[0], dateParts[1], dateParts[2], dateParts[3], dateParts[4], dateParts[5]};
    if (second < 0 || second > 59 || minute < 0 || minute > 59 || hour < 0 || hour > 23) return false;
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    using namespace std::chrono;
    // The month's length depends on the year: 29 February passes in 2024 and is refused in 2023.
    const year_month yearMonth{std::chrono::year(year), std::chrono::month(unsigned(month))};
    // Checked against the month's length before it becomes a calendar day, which keeps only a byte.
    if (day < 1 || unsigned(day) > unsigned((yearMonth / last).day())) return false;
    const auto moment =
        sys_days(yearMonth / std::chrono::day(unsigned(day))) + hours(hour) + minutes(minute) + seconds(second);
    milliseconds = duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
    return true;
}

}  // namespace Zestory::CronTime
