#pragma once
// Typed reads of an XML element's attributes, and an indented text form of a node.
// An absent attribute, and malformed text where noted, throw XmlError naming the attribute.

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace Zestory {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace XmlNodeExtentions {

std::string GetStr(const pugi::xml_node& node, std::string_view attrName);
// An integer; else a decimal number cut toward zero; else 0.
std::int32_t GetInt(const pugi::xml_node& node, std::string_view attrName);
float GetFloat(const pugi::xml_node& node, std::string_view attrName);
// Integers separated by commas.
std::vector<std::int32_t> GetIntList(const pugi::xml_node& node, std::string_view attrName);
// A date and time as the data writes it: "2021-12-25 12:30:00" (or with a "T"), or
// "12/25/2021 12:30:00"; seconds and the time of day may be left out. No zone: local time.
std::chrono::local_time<std::chrono::milliseconds> GetTime(const pugi::xml_node& node, std::string_view attrName);
// "true" or "false" in any letter case, blanks around ignored.
bool GetBool(const pugi::xml_node& node, std::string_view attrName);
// The node as XML text, one element a line, each level indented by `indentation` spaces.
std::string GetString(const pugi::xml_node& node, int indentation);

}  // namespace XmlNodeExtentions
}  // namespace Zestory
