/*
 * Turns the match link's records into bytes and back, and message ids into text. A sender passes a
 * record to `PackToBytes`, which runs the record's own `Pack` on an empty writer; a receiver wraps
 * a frame body in a reader and calls the static `UnPack`. The two halves of a record agree only by
 * making matching calls in the same order, so a change to one must be made in the other, and at
 * the server too.
 */
#include "wire/link_messages.h"

namespace Zestory::NetProto {

std::string MsgIdText(ENetMsgId id) {
    switch (id) {
        case ENetMsgId::heart_beat_req: return "heart_beat_req";
        case ENetMsgId::heart_beat_ack: return "heart_beat_ack";
        case ENetMsgId::user_login_req: return "user_login_req";
        case ENetMsgId::user_login_succeed_ack: return "user_login_succeed_ack";
        case ENetMsgId::user_login_faild_ack: return "user_login_faild_ack";
        case ENetMsgId::client_error_ack: return "client_error_ack";
        case ENetMsgId::get_seed_req: return "get_seed_req";
        case ENetMsgId::get_seed_ack: return "get_seed_ack";
        case ENetMsgId::game_message_req: return "game_message_req";
        case ENetMsgId::game_message_ack: return "game_message_ack";
    }
    // The switch has no default, so a compiler can warn about an enumerator left out. An id
    // without a name ends up here: 7 gives "7".
    return std::to_string(std::int32_t(id));
}

// Twelve bytes: four for `id`, then eight for `server_time`, which stays 0 in a request.
void auto_id::Pack(ByteArray& writer) const {
    writer.WriteInt32(id);
    writer.WriteInt64(server_time);
}

auto_id auto_id::UnPack(ByteArray& reader) {
    auto_id record;
    record.id = reader.ReadInt32();
    record.server_time = reader.ReadInt64();
    return record;
}

// `WriteBytes` puts a 16-bit length in front, so 5 bytes of data make a body of 7.
void user_login_info::Pack(ByteArray& writer) const { writer.WriteBytes(user_data); }

user_login_info user_login_info::UnPack(ByteArray& reader) {
    user_login_info record;
    record.user_data = reader.ReadBytes();
    return record;
}

void user_snapshot::Pack(ByteArray& writer) const { writer.WriteInt32(uid); }

user_snapshot user_snapshot::UnPack(ByteArray& reader) {
    user_snapshot record;
    record.uid = reader.ReadInt32();
    return record;
}

void seed_info::Pack(ByteArray& writer) const {
    writer.WriteInt32(client_send_seed);
    writer.WriteInt32(client_receive_seed);
}

seed_info seed_info::UnPack(ByteArray& reader) {
    seed_info record;
    record.client_send_seed = reader.ReadInt32();
    record.client_receive_seed = reader.ReadInt32();
    return record;
}

void game_message::Pack(ByteArray& writer) const { writer.WriteBytes(payload); }

game_message game_message::UnPack(ByteArray& reader) {
    game_message record;
    record.payload = reader.ReadBytes();
    return record;
}

void error_info::Pack(ByteArray& writer) const {
    writer.WriteInt32(code);
    writer.WriteUTF(msg);
}

error_info error_info::UnPack(ByteArray& reader) {
    error_info record;
    record.code = reader.ReadInt32();
    record.msg = reader.ReadUTFBytes();
    return record;
}

std::vector<std::uint8_t> PackToBytes(const NetBase& message) {
    ByteArray writer;
    message.Pack(writer);
    return writer.Data();
}

}  // namespace Zestory::NetProto
