#pragma once
// The text form of a message for log entries: its JSON form, keyed by the schema's field names,
// with fields at their default left out, enum values by name and 64-bit integers as strings.

#include <string>

namespace google::protobuf {
class Message;
}

namespace Zestory {

std::string MessageText(const google::protobuf::Message& message);

}  // namespace Zestory
