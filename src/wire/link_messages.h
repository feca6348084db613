#pragma once
// The message ids of the match link and the small fixed-layout records of its frame bodies.
//
// Fields are written in the order declared, big-endian, with no tags and no padding. `UnPack`
// reads the same order; bytes after a record's last field are ignored.

#include <cstdint>
#include <string>
#include <vector>

#include "wire/byte_array.h"

namespace Zestory::NetProto {

// Carried on the wire as a signed 16-bit number. Ids from the wire are open: any value can come.
enum class ENetMsgId : std::int32_t {
    heart_beat_req = 0,
    heart_beat_ack = 1,
    user_login_req = 10,
    user_login_succeed_ack = 11,
    user_login_faild_ack = 12,
    client_error_ack = 13,
    get_seed_req = 30,
    get_seed_ack = 31,
    game_message_req = 1001,
    game_message_ack = 1002,
};

// The id's name, or its number when it has none.
std::string MsgIdText(ENetMsgId id);

struct NetBase {
    virtual ~NetBase() = default;
    virtual void Pack(ByteArray& writer) const = 0;
};

// Heartbeat: `id` echoed by the server with its clock in Unix milliseconds.
struct auto_id : NetBase {
    std::int32_t id = 0;
    std::int64_t server_time = 0;
    void Pack(ByteArray& writer) const override;
    static auto_id UnPack(ByteArray& reader);
};

// Login: the decoded match token.
struct user_login_info : NetBase {
    std::vector<std::uint8_t> user_data;
    void Pack(ByteArray& writer) const override;
    static user_login_info UnPack(ByteArray& reader);
};

struct user_snapshot : NetBase {
    std::int32_t uid = 0;
    void Pack(ByteArray& writer) const override;
    static user_snapshot UnPack(ByteArray& reader);
};

// The two Diffie-Hellman public values of one side, one per direction.
struct seed_info : NetBase {
    std::int32_t client_send_seed = 0;
    std::int32_t client_receive_seed = 0;
    void Pack(ByteArray& writer) const override;
    static seed_info UnPack(ByteArray& reader);
};

// One serialized envelope of the match.
struct game_message : NetBase {
    std::vector<std::uint8_t> payload;
    void Pack(ByteArray& writer) const override;
    static game_message UnPack(ByteArray& reader);
};

// The protocol's error record; the client reads none.
struct error_info : NetBase {
    std::int32_t code = 0;
    std::string msg;
    void Pack(ByteArray& writer) const override;
    static error_info UnPack(ByteArray& reader);
};

// All bytes of one packed record.
std::vector<std::uint8_t> PackToBytes(const NetBase& message);

}  // namespace Zestory::NetProto
