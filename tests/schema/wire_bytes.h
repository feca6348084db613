#pragma once
// Helpers for tests that check messages byte by byte: hex strings to wire bytes and back, and a
// parse-then-write round trip.

#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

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

}  // namespace Zestory::Testing
