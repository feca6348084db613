#pragma once
// Comma-separated tables with a header line, as the game's data sheets are written.
//
// Each further line is a record from column name to value; a cell that reads as an integer
// becomes an int, one that reads as a number a float, anything else stays text. Quotes around a
// cell are stripped and backslashes dropped; a comma inside quotes belongs to the cell. Empty
// lines are skipped, cells beyond the header dropped, and missing trailing cells leave their
// columns out of the record.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/ordered_map.h"

namespace Zestory::CSVReader {

using Value = std::variant<std::int32_t, float, std::string>;
using Record = OrderedMap<std::string, Value>;

std::vector<Record> ReadText(std::string_view text);
// Read(resources, path), over a text resource, is in engine/scene/scene_helpers.h.

// The cells of one line, split at every comma outside double quotes.
std::vector<std::string_view> SplitLine(std::string_view line);

}  // namespace Zestory::CSVReader
