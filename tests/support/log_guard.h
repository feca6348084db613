#pragma once
// Every test fails if something logged at error level that the test did not announce.
//
//     ExpectLogError expected("config will force requested");
//     ... code that logs that error ...
//
// An announcement covers every error whose message or logger name contains its text, while it
// is in scope; errors seen are kept for inspection.

#include <string>
#include <vector>

#include "base/log.h"

namespace Zestory::Testing {

class ExpectLogError {
public:
    explicit ExpectLogError(std::string text);
    ~ExpectLogError();
    ExpectLogError(const ExpectLogError&) = delete;

    // How many errors this announcement has matched so far.
    int Count() const;

private:
    std::string text;
};

// All records the current test has logged, any level.
std::vector<LogRecord> CapturedLogs();
bool LogContains(const std::string& text);

}  // namespace Zestory::Testing
