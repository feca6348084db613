// The log collector: the client's log batches are stored, a chatty client cannot fill the disk.

#include "server/logs/log_collector.h"

#include "base/files.h"
#include "server_fixture.h"

namespace Zestory::Testing {
namespace {

std::string Upload(const std::string& lines) {
    return "--b0und\r\nContent-Disposition: form-data; name=\"other\"\r\n\r\nx\r\n"
           "--b0und\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file\"\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n\r\n" +
           lines + "\r\n--b0und--\r\n";
}

using LogCollection = ServerTest;

TEST_F(LogCollection, KeepsEachBatchOfTheFilePart) {
    const Device device = Client().Register();
    const auto stored = Client().Post(
        "/upload_file", Upload("{\"a\":1}\n{\"a\":2}"),
        {{"Content-Type", "multipart/form-data; boundary=b0und"}, {"Authorization", device.sessionToken}});
    EXPECT_EQ(stored.status, 200);
    const auto refused = Client().Post("/upload_file", "not a form",
                                       {{"Content-Type", "text/plain"}, {"Authorization", device.sessionToken}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(ReadFile(Options().dataDir / Server::LogCollector::FileName), "{\"a\":1}\n{\"a\":2}\n");
}

TEST(LogCollector, KeepsTheNewestHalfPastItsCapFromALineStart) {
    TempFolder folder;
    Server::LogCollector collector(folder.path, 100);
    for (int i = 0; i < 20; ++i)
        collector.Collect("multipart/form-data; boundary=\"b0und\"", Upload("{\"line\":" + std::to_string(i) + "}"));
    const std::string kept = ReadFile(collector.File()).value_or("");
    EXPECT_LE(kept.size(), 100u);
    EXPECT_EQ(kept.rfind("{\"line\":", 0), 0u) << kept;
    EXPECT_NE(kept.find("{\"line\":19}\n"), std::string::npos);
}

// A file of exactly its cap is kept whole; one byte more and it is cut.
TEST(LogCollector, CutsOnlyPastItsCap) {
    for (const auto& [last, kept] : {std::pair<std::string, std::string>{"wxy", "0123456789\nabcd\nwxy\n"},
                                     std::pair<std::string, std::string>{"wxyz", "wxyz\n"}}) {
        TempFolder folder;
        Server::LogCollector collector(folder.path, 20);
        for (const std::string& line : {std::string("0123456789"), std::string("abcd"), last})
            collector.Collect("multipart/form-data; boundary=\"b0und\"", Upload(line));
        EXPECT_EQ(ReadFile(collector.File()), kept) << last;
    }
}

}  // namespace
}  // namespace Zestory::Testing
