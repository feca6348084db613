#pragma once
// Helpers for tests that check messages byte by byte: hex strings to wire bytes and back, and a
// parse-then-write round trip.

#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zestory::Testing {

// "08 05 10 09" to its bytes; spaces are ignored.
inline std::string WireBytes(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// Bytes as upper-case hex pairs separated by spaces, for readable failures.
inline std::string WireHex(std::string_view bytes) {
    std::string hex;
    for (unsigned char b : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", b);
        if (!hex.empty()) hex += ' ';
        hex += pair;
    }
    return hex;
}

// Parses the bytes as a T and writes it back.
template <typename T>
std::string RoundTrip(const std::string& bytes) {
    T message;
    EXPECT_TRUE(message.ParseFromString(bytes));
    return message.SerializeAsString();
}

// The message's wire bytes as hex.
inline std::string WireHexOf(const google::protobuf::Message& message) { return WireHex(message.SerializeAsString()); }

// A new message of the prototype's type parsed from hex; null when the bytes do not parse.
inline std::unique_ptr<google::protobuf::Message> ParseWireHex(const google::protobuf::Message& prototype,
                                                               std::string_view hex) {
    std::unique_ptr<google::protobuf::Message> message(prototype.New());
    if (!message->ParseFromString(WireBytes(hex))) return nullptr;
    return message;
}

// Value equality of two messages of one type, unknown fields included.
inline bool SameValue(const google::protobuf::Message& a, const google::protobuf::Message& b) {
    return google::protobuf::util::MessageDifferencer::Equals(a, b);
}

// A message made by `fill`, and the bytes that it must write and read back to an equal message.
struct WireCase {
    std::string name;
    std::function<std::unique_ptr<google::protobuf::Message>()> build;
    std::string hex;
};

template <typename T>
WireCase Wire(std::string name, std::function<void(T&)> fill, std::string hex) {
    auto build = [fill]() -> std::unique_ptr<google::protobuf::Message> {
        auto message = std::make_unique<T>();
        fill(*message);
        return message;
    };
    return {std::move(name), std::move(build), std::move(hex)};
}

inline void ExpectWireCases(const std::vector<WireCase>& cases) {
    for (const auto& c : cases) {
        auto built = c.build();
        EXPECT_EQ(WireHexOf(*built), c.hex) << c.name;
        auto parsed = ParseWireHex(*built, c.hex);
        ASSERT_NE(parsed, nullptr) << c.name;
        EXPECT_TRUE(SameValue(*parsed, *built)) << c.name << ": " << parsed->ShortDebugString();
    }
}

// The same round trip from hex to hex; the parsed message is kept in *parsed when asked for.
template <typename T>
std::string RoundTripHex(std::string_view hex, T* parsed = nullptr) {
    T message;
    if (!message.ParseFromString(WireBytes(hex))) return "parse failed";
    if (parsed) *parsed = message;
    return WireHexOf(message);
}

// The wire bytes of a T written in the text form, which names every field.
template <typename T>
std::string FromText(const std::string& text) {
    T message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    return message.SerializeAsString();
}

}  // namespace Zestory::Testing
