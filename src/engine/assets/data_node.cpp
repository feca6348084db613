/*
 * Turns YAML text into a `DataNode` tree and reads values back out of it. `Parse` lets yaml-cpp
 * push events into `Builder`, whose stack of open collections is the path from the root to where
 * the parser stands; a finished node goes into the innermost one or, with none open, becomes the
 * result. The strict accessors check the kind of a node or the form of its text and throw through
 * `Fail`, so that an error carries the node's own file and line.
 */
#include "engine/assets/data_node.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include "base/format.h"

namespace Zestory {
namespace {

SourcePlace PlaceOf(const std::shared_ptr<const std::string>& file, const YAML::Mark& mark) {
    return SourcePlace{file, mark.line >= 0 ? mark.line + 1 : 0};
}

// Builds the document from the parser's events, as they come: no tree of the parser's own is made
// and copied (that took about half of parsing a template).
class Builder : public YAML::EventHandler {
public:
    explicit Builder(std::shared_ptr<const std::string> file) : file(std::move(file)) {}

    DataNode result;

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        DataNode null;
        null.SetPlace(PlaceOf(file, mark));
        Add(std::move(null), anchor);
    }
    // An alias becomes a full copy of the anchored node, which keeps the places of the anchor. A
    // collection is recorded only when it closes, so an alias of a collection from inside itself
    // finds nothing and is refused. The 0 passed on means that the copy sets no anchor.
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        const auto it = anchors.find(anchor);
        if (it == anchors.end()) throw ContentError(PlaceOf(file, mark), "an alias of nothing");
        Add(DataNode(it->second), 0);
    }
    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& value) override {
        // Quoted scalars come tagged "!" and plain ones "?".
        Add(DataNode::MakeScalar(value, PlaceOf(file, mark), tag == "!"), anchor);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        Open(DataNode::Kind::Sequence, mark, anchor);
    }
    void OnSequenceEnd() override { Close(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        Open(DataNode::Kind::Map, mark, anchor);
    }
    void OnMapEnd() override { Close(); }

private:
    // A sequence or map being read; a map alternates between its keys and their values.
    struct Collection {
        DataNode::Kind kind;
        SourcePlace place;
        YAML::anchor_t anchor;
        std::vector<DataNode> items;
        std::vector<DataNode::Entry> entries;
        // Set between a key and its value; while it is empty, the next node in a map is a key.
        std::optional<std::string> key;
        // The keys read so far, so that a repeat is found without walking `entries`.
        std::set<std::string> seen;
    };

    bool ExpectsKey() const { return !open.empty() && open.back().kind == DataNode::Kind::Map && !open.back().key; }

    void Open(DataNode::Kind kind, const YAML::Mark& mark, YAML::anchor_t anchor) {
        // Refused as it starts: `Add` would see the collection only once all its contents had been
        // read.
        if (ExpectsKey()) throw ContentError(PlaceOf(file, mark), "a key must be a name");
        open.push_back(Collection{kind, PlaceOf(file, mark), anchor, {}, {}, {}, {}});
    }

    // The collection leaves the stack before `Add` runs, so that it goes into the one around it
    // and not into itself.
    void Close() {
        Collection done = std::move(open.back());
        open.pop_back();
        Add(done.kind == DataNode::Kind::Map ? DataNode::MakeMap(std::move(done.entries), std::move(done.place))
                                             : DataNode::MakeSequence(std::move(done.items), std::move(done.place)),
            done.anchor);
    }

    // Files a finished node where the parser stands. For `a: [1, 2]` the scalar `a` becomes the
    // pending key, 1 and 2 go into the sequence opened next, and closing that sequence brings it
    // here as the value of `a`, which clears the key for the next entry.
    void Add(DataNode node, YAML::anchor_t anchor) {
        // Copied before the moves below take the node's contents; later aliases read this copy. An
        // anchor of 0 is none.
        if (anchor) anchors[anchor] = node;
        if (open.empty()) {
            result = std::move(node);
            return;
        }
        Collection& into = open.back();
        if (into.kind == DataNode::Kind::Sequence) {
            into.items.push_back(std::move(node));
        } else if (into.key) {
            into.entries.emplace_back(std::move(*into.key), std::move(node));
            into.key.reset();
        } else {
            // `Open` has already stopped a sequence or map written as a key. What is left to catch
            // here is a null key and an alias of a collection.
            if (!node.IsScalar()) throw ContentError(node.Place(), "a key must be a name");
            if (!into.seen.insert(node.Text()).second)
                throw ContentError(node.Place(), "'" + node.Text() + "' is given twice");
            into.key = node.Text();
        }
    }

    std::shared_ptr<const std::string> file;
    std::vector<Collection> open;
    std::map<YAML::anchor_t, DataNode> anchors;
};

}  // namespace

std::string SourcePlace::ToString() const {
    std::string text = file ? *file : std::string("<unknown>");
    if (line > 0) text += ":" + std::to_string(line);
    return text;
}

// The base class is built first, while `where` is still whole; only after that is it moved into
// `place`.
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
    Builder builder(file);
    try {
        std::istringstream stream{std::string(text)};
        YAML::Parser parser(stream);
        // Only the first document of the text is read. Empty text sends no events, and `result`
        // stays a null node without a place.
        parser.HandleNextDocument(builder);
    } catch (const YAML::Exception& e) {
        // A `ContentError` thrown by the builder is not a YAML exception and passes by this
        // handler unchanged.
        throw ContentError(PlaceOf(file, e.mark), "bad YAML: " + e.msg);
    }
    DataNode& document = builder.result;
    SourcePlace place = document.Place();
    if (!place.file) place.file = file;
    if (place.line == 0) place.line = 1;
    document.SetPlace(std::move(place));
    // `document` is a reference to the builder's member, so without the move the whole tree would
    // be copied.
    return std::move(document);
}

void DataNode::Fail(const std::string& message) const { throw ContentError(place, message); }

const std::string& DataNode::Text() const {
    if (kind != Kind::Scalar) Fail("expected a single value");
    return text;
}

// These spellings only, exact in case: `TRUE`, `on` and `1` are refused. Quoting is not looked at,
// so a quoted "true" counts too.
bool DataNode::AsBool() const {
    const std::string& t = Text();
    if (t == "true" || t == "True" || t == "yes") return true;
    if (t == "false" || t == "False" || t == "no") return false;
    Fail("expected true or false, not '" + t + "'");
}

// `from_chars` takes no leading plus sign, so one is skipped first: "+12" gives 12. It has to use
// up the whole text, so "12px" and "1.5" fail, and so does a number too large for the type,
// through `ec`.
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

// Goes the same way as `AsInt`. `from_chars` ignores the locale, so the decimal point is a dot on
// every machine.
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

// Asks where `Entries` demands: a missing key and a node that is no map both give null. The
// pointer leads into this node's own entries and lasts no longer than they do.
const DataNode* DataNode::Find(std::string_view key) const {
    if (kind != Kind::Map) return nullptr;
    for (const auto& [name, value] : entries)
        if (name == key) return &value;
    return nullptr;
}

// A node that is no map fails in `Entries`. An unknown key is reported at the place of its value,
// since an entry stores no place for the key itself.
void DataNode::CheckKeys(std::initializer_list<std::string_view> allowed, const std::string& what) const {
    for (const auto& [key, value] : Entries()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || key == a;
        if (!known) value.Fail(Format("{0} has no '{1}'", what, key));
    }
}

}  // namespace Zestory
