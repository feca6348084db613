#include "base/csv_reader.h"

#include <algorithm>

#include "base/numbers.h"

namespace Zestory::CSVReader {
namespace {

// Lines end at "\n" or "\r". A break of two characters ("\r\n", "\n\r") leaves an empty line
// between them, which the reader skips as it skips every empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

Value ToValue(std::string_view cell) {
    while (!cell.empty() && cell.front() == '"') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == '"') cell.remove_suffix(1);
    std::string text;
    std::copy_if(cell.begin(), cell.end(), std::back_inserter(text), [](char c) { return c != '\\'; });
    if (auto i = ParseInt32(text)) return *i;
    if (auto f = ParseFloat(text, true)) return *f;
    return text;
}

}  // namespace

std::vector<std::string_view> SplitLine(std::string_view line) {
    // A comma splits when an even number of quotes follows it on the line.
    std::size_t quotesAfter = std::size_t(std::count(line.begin(), line.end(), '"'));
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesAfter;
        } else if (line[i] == ',' && quotesAfter % 2 == 0) {
            cells.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    cells.push_back(line.substr(start));
    return cells;
}

std::vector<Record> ReadText(std::string_view text) {
    std::vector<Record> records;
    const auto lines = SplitLines(text);
    if (lines.size() <= 1) return records;
    const auto header = SplitLine(lines[0]);
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const auto cells = SplitLine(lines[n]);
        if (std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); })) continue;
        Record record;
        for (std::size_t j = 0; j < header.size() && j < cells.size(); ++j)
            record.Set(std::string(header[j]), ToValue(cells[j]));
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace Zestory::CSVReader
