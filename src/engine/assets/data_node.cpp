#include "engine/assets/data_node.h"

#include <charconv>
#include <set>

#include <yaml-cpp/yaml.h>

#include "base/format.h"

namespace Zestory {
namespace {

SourcePlace PlaceOf(const std::shared_ptr<const std::string>& file, const YAML::Mark& mark) {
    return SourcePlace{file, mark.line >= 0 ? mark.line + 1 : 0};
}

DataNode Convert(const YAML::Node& node, const std::shared_ptr<const std::string>& file) {
    const SourcePlace place = PlaceOf(file, node.Mark());
    switch (node.Type()) {
        case YAML::NodeType::Scalar:
            // yaml-cpp tags quoted scalars "!" and plain ones "?".
            return DataNode::MakeScalar(node.Scalar(), place, node.Tag() == "!");
        case YAML::NodeType::Sequence: {
            std::vector<DataNode> items;
            items.reserve(node.size());
            for (const auto& item : node) items.push_back(Convert(item, file));
            return DataNode::MakeSequence(std::move(items), place);
        }
        case YAML::NodeType::Map: {
            std::vector<DataNode::Entry> entries;
            std::set<std::string> seen;
            for (const auto& pair : node) {
                if (!pair.first.IsScalar())
                    throw ContentError(PlaceOf(file, pair.first.Mark()), "a key must be a name");
                const std::string key = pair.first.Scalar();
                if (!seen.insert(key).second)
                    throw ContentError(PlaceOf(file, pair.first.Mark()), "'" + key + "' is given twice");
                entries.emplace_back(key, Convert(pair.second, file));
            }
            return DataNode::MakeMap(std::move(entries), place);
        }
        default: {
            DataNode null;
            null.SetPlace(place);
            return null;
        }
    }
}

}  // namespace

std::string SourcePlace::ToString() const {
    std::string text = file ? *file : std::string("<unknown>");
    if (line > 0) text += ":" + std::to_string(line);
    return text;
}

ContentError::ContentError(SourcePlace where, const std::string& what)
    : std::runtime_error(where.ToString() + ": " + what), place(std::move(where)), message(what) {}

DataNode DataNode::MakeScalar(std::string text, SourcePlace place, bool quoted) {
    DataNode node;
    node.kind = Kind::Scalar;
    node.text = std::move(text);
    node.place = std::move(place);
    node.quoted = quoted;
    return node;
}

DataNode DataNode::MakeSequence(std::vector<DataNode> items, SourcePlace place) {
    DataNode node;
    node.kind = Kind::Sequence;
    node.items = std::move(items);
    node.place = std::move(place);
    return node;
}

DataNode DataNode::MakeMap(std::vector<Entry> entries, SourcePlace place) {
    DataNode node;
    node.kind = Kind::Map;
    node.entries = std::move(entries);
    node.place = std::move(place);
    return node;
}

DataNode DataNode::Parse(std::string_view text, const std::string& fileName) {
    auto file = std::make_shared<const std::string>(fileName);
    YAML::Node root;
    try {
        root = YAML::Load(std::string(text));
    } catch (const YAML::Exception& e) {
        throw ContentError(PlaceOf(file, e.mark), "bad YAML: " + e.msg);
    }
    DataNode converted = Convert(root, file);
    if (converted.place.line == 0) converted.place.line = 1;
    return converted;
}

void DataNode::Fail(const std::string& message) const { throw ContentError(place, message); }

const std::string& DataNode::Text() const {
    if (kind != Kind::Scalar) Fail("expected a single value");
    return text;
}

bool DataNode::AsBool() const {
    const std::string& t = Text();
    if (t == "true" || t == "True" || t == "yes") return true;
    if (t == "false" || t == "False" || t == "no") return false;
    Fail("expected true or false, not '" + t + "'");
}

long long DataNode::AsInt() const {
    const std::string& t = Text();
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    if (begin != end && *begin == '+') ++begin;
    long long value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) Fail("expected a whole number, not '" + t + "'");
    return value;
}

double DataNode::AsDouble() const {
    const std::string& t = Text();
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    if (begin != end && *begin == '+') ++begin;
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) Fail("expected a number, not '" + t + "'");
    return value;
}

const std::vector<DataNode>& DataNode::Items() const {
    if (kind != Kind::Sequence) Fail("expected a list");
    return items;
}

const std::vector<DataNode::Entry>& DataNode::Entries() const {
    if (kind != Kind::Map) Fail("expected a map of names to values");
    return entries;
}

const DataNode* DataNode::Find(std::string_view key) const {
    if (kind != Kind::Map) return nullptr;
    for (const auto& [name, value] : entries)
        if (name == key) return &value;
    return nullptr;
}

void DataNode::CheckKeys(std::initializer_list<std::string_view> allowed, const std::string& what) const {
    for (const auto& [key, value] : Entries()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || key == a;
        if (!known) value.Fail(Format("{0} has no '{1}'", what, key));
    }
}

}  // namespace Zestory
