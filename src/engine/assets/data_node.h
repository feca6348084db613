#pragma once
// A parsed YAML document in our own types, with the file and line of every node, so that a
// mistake in content can be reported where it was written. Maps keep the order of the file.

#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zestory {

// A place in a content file: "UI/Common/Popup.yaml:12".
struct SourcePlace {
    std::shared_ptr<const std::string> file;  // shared by every node of one document
    int line = 0;                             // 1-based; 0 when unknown

    std::string ToString() const;
};

// A mistake in content. The message never repeats the place; `what()` gives both.
class ContentError : public std::runtime_error {
public:
    ContentError(SourcePlace place, const std::string& message);
    const SourcePlace& Place() const { return place; }
    const std::string& Message() const { return message; }

private:
    SourcePlace place;
    std::string message;
};

// A content error that was logged where it arose (a broken file that another one uses): whoever
// catches it fails too, but logs nothing more.
class ReportedError : public ContentError {
public:
    using ContentError::ContentError;
};

class DataNode {
public:
    enum class Kind { Null, Scalar, Sequence, Map };
    using Entry = std::pair<std::string, DataNode>;

    DataNode() = default;
    static DataNode MakeScalar(std::string text, SourcePlace place, bool quoted = false);

    // Parses YAML text; a syntax error or a repeated key throws ContentError.
    static DataNode Parse(std::string_view text, const std::string& fileName);

    Kind GetKind() const { return kind; }
    bool IsNull() const { return kind == Kind::Null; }
    bool IsScalar() const { return kind == Kind::Scalar; }
    bool IsSequence() const { return kind == Kind::Sequence; }
    bool IsMap() const { return kind == Kind::Map; }
    const SourcePlace& Place() const { return place; }

    // Scalars. The conversions throw ContentError naming what was expected.
    const std::string& Text() const;
    bool Quoted() const { return quoted; }
    bool AsBool() const;
    long long AsInt() const;
    double AsDouble() const;

    // Sequences.
    const std::vector<DataNode>& Items() const;
    // Maps, in file order.
    const std::vector<Entry>& Entries() const;
    const DataNode* Find(std::string_view key) const;
    // Throws ContentError at the first key of this map that `allowed` lacks: "{what} has no '{key}'".
    void CheckKeys(std::initializer_list<std::string_view> allowed, const std::string& what) const;

    // Throws ContentError at this node.
    [[noreturn]] void Fail(const std::string& message) const;

    // For building documents in code and in tests.
    void SetPlace(SourcePlace value) { place = std::move(value); }
    static DataNode MakeSequence(std::vector<DataNode> items, SourcePlace place);
    static DataNode MakeMap(std::vector<Entry> entries, SourcePlace place);

private:
    Kind kind = Kind::Null;
    bool quoted = false;
    SourcePlace place;
    std::string text;
    std::vector<DataNode> items;
    std::vector<Entry> entries;
};

}  // namespace Zestory
