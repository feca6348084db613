#pragma once
// Every test fails if something logged at error level that the test did not announce.
//
//     ExpectLogError expected("config will force requested");
//     ... code that logs that error ...
//
// An announcement covers every error whose message or logger name contains its text, while it
// is in scope; errors seen are kept for inspection. It also asks that the error came: the test
// fails when the announcement ends without having matched one. Where an error truly may or may
// not come (a race the test does not steer, a table whose rows differ), say so:
//
//     ExpectLogError maybe("connection reset", ExpectLogError::MayNotCome);

#include <source_location>
#include <string>
#include <vector>

#include "base/log.h"

namespace Zestory::Testing {

class ExpectLogError {
public:
    enum Need { MustCome, MayNotCome };

    explicit ExpectLogError(std::string text, Need need = MustCome,
                            std::source_location where = std::source_location::current());
    ~ExpectLogError();
    ExpectLogError(const ExpectLogError&) = delete;

    // How many errors this announcement has matched so far.
    int Count() const;

private:
    std::string text;
    Need need;
    std::source_location where;
};

// All records the current test has logged, any level.
std::vector<LogRecord> CapturedLogs();
bool LogContains(const std::string& text);

}  // namespace Zestory::Testing
