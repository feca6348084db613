/*
 * Loads protobuf text files from one folder into the configuration container and reports missing,
 * unknown or unparsable files as BalanceError. The folder is checked for unknown names before the
 * first update; then each registered kind is parsed into a new message of its current entity's
 * type and handed over. Kinds already handed over stay updated when a later file throws.
 */
#include "configs/balance_folder.h"

#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/text_format.h>

#include <algorithm>
#include <memory>
#include <set>

#include "base/files.h"

namespace Zestory::Configs {
namespace {

// Keeps the first error of a parse with its place (the parser counts lines and columns from 0).
class FirstError : public google::protobuf::io::ErrorCollector {
public:
    void AddError(int errorLine, google::protobuf::io::ColumnNumber errorColumn, const std::string& text) override {
        if (found) return;
        found = true;
        line = errorLine + 1;
        column = errorColumn + 1;
        message = text;
    }

    bool found = false;
    int line = 0;
    int column = 0;
    std::string message;
};

std::string Place(const std::filesystem::path& file, int line, const std::string& reason) {
    return file.string() + ":" + std::to_string(line) + ": " + reason;
}

}  // namespace

// The base class is built before the members, so the message text is made from the path before the
// path is moved away.
BalanceError::BalanceError(std::filesystem::path file, int line, const std::string& reason)
    : std::runtime_error(Place(file, line, reason)), file(std::move(file)), line(line) {}

std::shared_ptr<ConfigMessage> ParseBalanceFile(const std::filesystem::path& file, const ConfigMessage& prototype) {
    const auto text = IOUtils::ReadTextFile(file);
    if (!text) throw BalanceError(file, 0, "missing balance file");
    std::shared_ptr<ConfigMessage> message(prototype.New());
    FirstError error;
    google::protobuf::TextFormat::Parser parser;
    parser.RecordErrorsTo(&error);
    if (!parser.ParseFromString(*text, message.get())) {
        if (!error.found) throw BalanceError(file, 0, "does not parse");
        throw BalanceError(file, error.line, std::to_string(error.column) + ": " + error.message);
    }
    return message;
}

void LoadBalanceFolder(const std::filesystem::path& folder, ProtobuffConfigContainer& container) {
    std::set<std::string> expected;
    for (uint32_t kind : container.ConfigDataTypes()) expected.insert(ConfigDataTypeName(kind) + BalanceFileExtension);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != BalanceFileExtension) continue;
        const std::string name = entry.path().filename().string();
        if (!expected.contains(name)) throw BalanceError(entry.path(), 0, "names no configuration kind");
    }
    // A folder that cannot be opened gives an empty loop, not an exception, because the iterator
    // was given the error code; the failure surfaces here.
    if (error) throw BalanceError(folder, 0, "cannot list the balance folder: " + error.message());

    for (uint32_t kind : container.ConfigDataTypes()) {
        const auto file = folder / (ConfigDataTypeName(kind) + BalanceFileExtension);
        container.UpdateConfig(kind, ParseBalanceFile(file, container.Entity(kind)->MessageParser()));
    }
}

}  // namespace Zestory::Configs
