#pragma once
// The starter balance as text: one protobuf text file per configuration kind, named after the
// kind ("Kitchens.txtpb"). The local back end serves it and the tests read it.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "configs/config_container.h"

namespace Zestory::Configs {

// A balance file that is missing, unknown or does not parse; what() reads "file:line:column: reason".
class BalanceError : public std::runtime_error {
public:
    BalanceError(std::filesystem::path file, int line, const std::string& reason);

    std::filesystem::path file;
    int line;  // from 1; 0 when the error is not in the file's text
};

inline constexpr const char* BalanceFileExtension = ".txtpb";

// One message of `prototype`'s type from a text file of the same form; the same errors.
std::shared_ptr<ConfigMessage> ParseBalanceFile(const std::filesystem::path& file, const ConfigMessage& prototype);

// Fills the container with every kind of the folder. Each registered kind needs its file (an
// empty file is an all-default message), and every balance file must name a registered kind.
void LoadBalanceFolder(const std::filesystem::path& folder, ProtobuffConfigContainer& container);

}  // namespace Zestory::Configs
