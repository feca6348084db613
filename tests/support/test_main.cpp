/*
 * Ties the program's log to the running test: the sink stores what is logged and fails the test on
 * an error that no live ExpectLogError matches. The sink, the announcements and the queries share
 * one Capture, touched only under its mutex. An announcement must exist before the code that logs,
 * since its destructor checks what came in between. The sink is added before the tests run, and a
 * listener empties the records as a test starts.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <mutex>

#include "support/log_guard.h"

namespace Zestory::Testing {
namespace {

struct Expectation {
    std::string text;
    int count = 0;
};

struct Capture {
    std::mutex mutex;
    std::vector<LogRecord> records;
    std::list<Expectation> expected;  // innermost announcement last
};

Capture& State() {
    static Capture capture;
    return capture;
}

// Keeps every record, and fails the running test on an error that nobody announced.
class CaptureSink : public LogSink {
public:
    void Write(const LogRecord& record) override {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.records.push_back(record);
        if (record.level < LogLevel::Error) return;
        // The search runs from the newest announcement and stops at the first match, so with
        // "load" and then "load failed" announced, the error "load failed" counts for the second
        // alone.
        for (auto it = s.expected.rbegin(); it != s.expected.rend(); ++it) {
            if (record.message.find(it->text) != std::string::npos ||
                record.logger.find(it->text) != std::string::npos) {
                ++it->count;
                return;
            }
        }
        ADD_FAILURE() << "unexpected error logged: [" << record.logger << "] " << record.message
                      << (record.exception.empty() ? "" : " (" + record.exception + ")");
    }
};

class ClearBetweenTests : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.records.clear();
    }
};

}  // namespace

ExpectLogError::ExpectLogError(std::string t, Need n, std::source_location w) : text(std::move(t)), need(n), where(w) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.expected.push_back({text});
}

ExpectLogError::~ExpectLogError() {
    int count = 0;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        for (auto it = s.expected.rbegin(); it != s.expected.rend(); ++it) {
            if (it->text == text) {
                count = it->count;
                // A list erases by forward iterator, and base() of a reverse iterator points one
                // element past it; stepping on first makes base() name the matched entry itself.
                s.expected.erase(std::next(it).base());
                break;
            }
        }
    }
    // After a fatal failure the test stopped before the code that logs it.
    if (need == MustCome && count == 0 && !::testing::Test::HasFatalFailure())
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "the announced error \"" << text << "\" was never logged";
}

int ExpectLogError::Count() const {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (auto it = s.expected.rbegin(); it != s.expected.rend(); ++it)
        if (it->text == text) return it->count;
    return 0;
}

std::vector<LogRecord> CapturedLogs() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The return value is copied while the lock is held, so callers can walk it while other
    // threads log.
    return s.records;
}

bool LogContains(const std::string& text) {
    for (auto& r : CapturedLogs())
        if (r.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace Zestory::Testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Zestory::Log::AddSink(std::make_shared<Zestory::Testing::CaptureSink>());
    // gtest owns its listeners.
    ::testing::UnitTest::GetInstance()->listeners().Append(
        std::make_unique<Zestory::Testing::ClearBetweenTests>().release());
    return RUN_ALL_TESTS();
}
