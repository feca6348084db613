#pragma once
// The text form of a message for log entries: its JSON form, keyed by the schema's field names,
// with fields at their default left out, enum values by name and 64-bit integers as strings.

#include <string>

namespace google::protobuf {
class Descriptor;
class Message;
}  // namespace google::protobuf

namespace Zestory {

std::string MessageText(const google::protobuf::Message& message);
// The schema's name of the member that a oneof's case names in a message of this type; "None"
// for a case that names none (nothing set).
std::string CaseName(const google::protobuf::Descriptor& type, int setCase);

}  // namespace Zestory
