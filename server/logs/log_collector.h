#pragma once
// The log collector: the client's batches of JSON lines arrive as the "file" part of a multipart
// upload and are appended to one file of the data folder, which is cut to its newest half when it
// grows past its cap, so that a chatty client cannot fill the disk.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Zestory::Server {

// The content of the part named `name` of a multipart/form-data body; none when the content type
// names no boundary, or one longer than the 70 characters a boundary may have, or no such part is
// found.
std::optional<std::string> MultipartPart(std::string_view contentType, std::string_view body, std::string_view name);

class LogCollector {
public:
    static constexpr const char* FileName = "client_logs.jsonl";
    static constexpr std::uintmax_t DefaultCapBytes = 8u << 20;

    explicit LogCollector(const std::filesystem::path& folder, std::uintmax_t capBytes = DefaultCapBytes);

    // 200 when the batch was stored, 400 when the upload holds no "file" part.
    int Collect(std::string_view contentType, std::string_view body);
    std::filesystem::path File() const { return file; }

private:
    std::filesystem::path file;
    std::uintmax_t capBytes;
    std::mutex mutex;
};

}  // namespace Zestory::Server
