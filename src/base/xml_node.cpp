/*
 * Reads attributes through one lookup that throws when the attribute is absent, then parses the
 * text by the type asked for. Text that cannot be parsed goes to a shared helper that throws with
 * the element, the attribute and the offending value, except for single integers, which fall back
 * to 0. Dates are read by two small scanners that share a position in the text, so each step
 * starts where the last one stopped.
 */
#include "base/xml_node.h"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <sstream>

#include "base/numbers.h"

namespace Zestory::XmlNodeExtentions {
namespace {

std::string_view Attribute(const pugi::xml_node& node, std::string_view name) {
    // The lookup needs a null-terminated name, which a string_view does not promise, hence the
    // copy. The returned view points into the document's own text and is valid only while that
    // attribute stays unchanged.
    const pugi::xml_attribute attribute = node.attribute(std::string(name).c_str());
    if (!attribute) throw XmlError("element <" + std::string(node.name()) + "> has no attribute " + std::string(name));
    return attribute.value();
}

// Call this only for an attribute that exists: it reads the value again for the message, and an
// absent one would raise the other error instead.
[[noreturn]] void Malformed(const pugi::xml_node& node, std::string_view name, std::string_view what) {
    throw XmlError("attribute " + std::string(name) + " of <" + node.name() + "> is not " + std::string(what) + ": \"" +
                   std::string(Attribute(node, name)) + "\"");
}

// Reads digits at `at`; false when there are none.
bool Digits(std::string_view text, std::size_t& at, int& value, std::size_t maxDigits = 4) {
    // The digit limit keeps the value far from overflow. Given "20211" and a limit of 4, it reads
    // 2021 and leaves the last digit for the caller's next check to refuse.
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && at - start < maxDigits && std::isdigit(static_cast<unsigned char>(text[at])))
        value = value * 10 + (text[at++] - '0');
    return at > start;
}

// The position moves only on a match, so a caller can try another character at the same place, as
// GetTime does with a blank and then "T".
bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

bool ValidDate(int year, int month, int day) {
    using namespace std::chrono;
    // The calendar check knows month lengths and leap years, so 2021-02-29 is refused.
    return year >= 1 && year <= 9999 &&
           year_month_day(std::chrono::year(year), std::chrono::month(unsigned(month)), std::chrono::day(unsigned(day)))
               .ok();
}

}  // namespace

std::string GetStr(const pugi::xml_node& node, std::string_view attrName) {
    return std::string(Attribute(node, attrName));
}

std::int32_t GetInt(const pugi::xml_node& node, std::string_view attrName) {
    const std::string_view text = Attribute(node, attrName);
    if (auto i = ParseInt32(text)) return *i;
    // "12.9" gives 12 and "-3.7" gives -3. The range is tested before the cast because converting
    // a double that does not fit into an int is undefined.
    if (auto d = ParseDouble(text, true); d && std::isfinite(*d) && std::fabs(*d) < 2147483648.0)
        return std::int32_t(std::trunc(*d));
    return 0;
}

float GetFloat(const pugi::xml_node& node, std::string_view attrName) {
    if (auto f = ParseFloat(Attribute(node, attrName), true)) return *f;
    Malformed(node, attrName, "a number");
}

std::vector<std::int32_t> GetIntList(const pugi::xml_node& node, std::string_view attrName) {
    std::vector<std::int32_t> values;
    std::string_view text = Attribute(node, attrName);
    for (;;) {
        const std::size_t comma = text.find(',');
        // With no comma left, the count is npos and the piece is the whole rest. A trailing comma
        // leaves an empty last piece, which is parsed like the others.
        auto value = ParseInt32(text.substr(0, comma));
        if (!value) Malformed(node, attrName, "a list of integers");
        values.push_back(*value);
        if (comma == std::string_view::npos) return values;
        text.remove_prefix(comma + 1);
    }
}

std::chrono::local_time<std::chrono::milliseconds> GetTime(const pugi::xml_node& node, std::string_view attrName) {
    const std::string_view text = TrimBlanks(Attribute(node, attrName));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    std::size_t at = 0;
    bool ok = true;
    // A slash anywhere selects the month-first form; otherwise the year comes first.
    if (text.find('/') != std::string_view::npos) {
        ok = Digits(text, at, month, 2) && Expect(text, at, '/') && Digits(text, at, day, 2) && Expect(text, at, '/') &&
             Digits(text, at, year);
    } else {
        ok = Digits(text, at, year) && Expect(text, at, '-') && Digits(text, at, month, 2) && Expect(text, at, '-') &&
             Digits(text, at, day, 2);
    }
    if (ok && at < text.size()) {
        ok = (Expect(text, at, ' ') || Expect(text, at, 'T')) && Digits(text, at, hour, 2) && Expect(text, at, ':') &&
             Digits(text, at, minute, 2);
        if (ok && Expect(text, at, ':')) ok = Digits(text, at, second, 2);
        if (ok && Expect(text, at, '.')) {
            // The fraction is scaled to milliseconds by its digit count: ".5" reads 5 and is
            // multiplied by ten twice to give 500. Digits past the third are skipped, so ".1234"
            // gives 123.
            int fraction = 0;
            const std::size_t start = at;
            ok = Digits(text, at, fraction, 3);
            for (std::size_t n = at - start; n < 3; ++n) fraction *= 10;
            millis = fraction;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        }
    }
    // The whole text must be used up, so trailing characters are an error, as are 24:00 and a 60th
    // second.
    ok = ok && at == text.size() && ValidDate(year, month, day) && hour < 24 && minute < 60 && second < 60;
    if (!ok) Malformed(node, attrName, "a date and time");
    using namespace std::chrono;
    const local_days date{std::chrono::year(year) / std::chrono::month(unsigned(month)) /
                          std::chrono::day(unsigned(day))};
    return local_time<milliseconds>(date) + hours(hour) + minutes(minute) + std::chrono::seconds(second) +
           milliseconds(millis);
}

bool GetBool(const pugi::xml_node& node, std::string_view attrName) {
    std::string text(TrimBlanks(Attribute(node, attrName)));
    // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true") return true;
    if (text == "false") return false;
    Malformed(node, attrName, "true or false");
}

std::string GetString(const pugi::xml_node& node, int indentation) {
    std::ostringstream out;
    // A negative indentation counts as 0.
    node.print(out, std::string(std::size_t(std::max(indentation, 0)), ' ').c_str(), pugi::format_indent);
    return out.str();
}

}  // namespace Zestory::XmlNodeExtentions
