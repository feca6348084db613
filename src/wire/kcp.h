#pragma once
// One session of the KCP automatic-repeat-request protocol, interoperable with other
// implementations of it: an ordered, reliable stream of messages over datagrams.
//
// A datagram holds one or more segments, each with a 24-byte little-endian header:
//     conv u32, cmd u8 (81 data, 82 ack, 83 window ask, 84 window tell), frg u8 (counts down
//     to 0 over a message's fragments), wnd u16 (free receive window), ts u32, sn u32 (from 0),
//     una u32 (next sequence number expected), len u32, then len bytes of data.
// An ack echoes the ts and sn of its segment. The receive window is never below 128 segments,
// and a message has fewer than 128 fragments.
//
// Time is given by the owner, in milliseconds on a 32-bit clock that may wrap: `Update` runs
// the timers and sends what is due; `Check` says when it is next needed. Nothing here blocks,
// sleeps or reads a clock. Not thread-safe: one owner at a time.

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "wire/byte_buf.h"

namespace Zestory {

class Kcp {
public:
    static constexpr int Overhead = 24;
    static constexpr std::uint8_t CmdPush = 81, CmdAck = 82, CmdWindowAsk = 83, CmdWindowTell = 84;
    static constexpr std::uint32_t MinReceiveWindow = 128;

    // Receives every datagram the session emits.
    using Output = std::function<void(std::span<const std::uint8_t>)>;

    Kcp(std::uint32_t conv, Output output);

    // Queues one message. Returns 0, or a negative code: -1 bad size, -2 too many fragments.
    int Send(std::span<const std::uint8_t> message);
    // The size of the next whole message waiting, or a negative value when none is whole.
    int PeekSize() const;
    // Takes the next message into `buffer`; its size, or negative: -1 none waiting, -2 none
    // whole, -3 the buffer is too small.
    int Receive(std::span<std::uint8_t> buffer);
    // Feeds one datagram. Returns 0, or negative when it is refused at a segment (the segments
    // before it were taken): -1 too short or another conversation, -2 a length beyond the
    // datagram, -3 an unknown command, -4 a segment no peer could send: more fragments than the
    // receive window, or an ack stamped with a time at which its segment was never sent. A una
    // beyond what was sent clears nothing, and the rest of its segment is taken.
    int Input(std::span<const std::uint8_t> datagram);

    void Update(std::uint32_t now);
    // When `Update` is next needed (now at the latest).
    std::uint32_t Check(std::uint32_t now) const;
    // Sends acknowledgements, window messages and due segments now.
    void Flush();
    // `Flush` at `now`, ahead of the interval, whose schedule stays: for the owner to call once it
    // has fed datagrams or queued messages, so that acks, and segments a freed window lets out, go
    // at once rather than up to an interval later.
    void FlushAt(std::uint32_t now);

    // nodelay 1 lowers the minimum retransmission time-out to 30 ms; interval is clamped into
    // [10, 5000]; resend > 0 resends after that many skipped acks; nc 1 turns off congestion
    // control. A negative argument keeps its setting.
    void NoDelay(int nodelay, int interval, int resend, int nc);
    void WndSize(int sendWindow, int receiveWindow);
    // Returns 0, or -1 for an MTU too small to carry a header.
    int SetMtu(int mtu);
    void SetStream(bool on) { stream = on; }
    bool IsStream() const { return stream; }
    void SetMinRto(int ms) { rxMinRto = ms; }
    void SetConv(std::uint32_t id) { conv = id; }
    std::uint32_t Conv() const { return conv; }

    int Mtu() const { return mtu; }
    std::uint32_t ReceiveWindow() const { return rcvWnd; }
    // Segments queued or in flight, not yet acknowledged.
    int WaitSnd() const { return int(sndBuf.size() + sndQueue.size()); }
    // Everything held: for checks that memory stays bounded.
    std::size_t HeldSegments() const {
        return sndQueue.size() + sndBuf.size() + cleared.size() + rcvQueue.size() + rcvBuf.size();
    }
    std::size_t PendingAcks() const { return ackList.size(); }
    // -1 once a segment has been sent the dead-link number of times.
    int State() const { return state; }

private:
    struct Segment {
        std::uint32_t conv = 0, cmd = 0, frg = 0, wnd = 0, ts = 0, sn = 0, una = 0;
        std::uint32_t resendTs = 0, rto = 0, fastAck = 0, xmit = 0;
        std::uint32_t firstTs = 0;    // of the first transmission; `ts` is of the latest
        std::uint32_t clearedAt = 0;  // when a una took it off the send buffer
        std::vector<std::uint8_t> data;
    };
    struct Ack {
        std::uint32_t sn, ts;
    };

    static std::int32_t Diff(std::uint32_t later, std::uint32_t earlier) { return std::int32_t(later - earlier); }

    void UpdateAck(std::int32_t sample);
    const Segment* InFlight(std::uint32_t sn) const;
    bool IsPossible(std::uint32_t cmd, std::uint32_t frg, std::uint32_t ts, std::uint32_t sn) const;
    void ShrinkBuf();
    void ParseAck(std::uint32_t sn);
    void ParseUna(std::uint32_t una);
    void RecheckCleared(std::uint32_t una, std::uint32_t ackTs);
    void Restore(Segment segment);
    void ParseFastAck(std::uint32_t sn);
    void ParseData(Segment segment);
    void MoveReadyToQueue();
    void DropBrokenMessage();
    void GrowWindow();
    std::uint32_t WndUnused() const;
    void Encode(const Segment& segment);
    void Reserve(int bytes);
    void Emit();

    std::uint32_t conv;
    Output output;
    int mtu = 1400;
    int mss = 1400 - Overhead;
    int state = 0;
    std::uint32_t sndUna = 0, sndNxt = 0, rcvNxt = 0;
    std::uint32_t ssthresh = 2;
    std::int32_t rxRttVal = 0, rxSrtt = 0, rxRto = 200, rxMinRto = 100;
    std::uint32_t sndWnd = 32, rcvWnd = MinReceiveWindow, rmtWnd = MinReceiveWindow, cwnd = 0, probe = 0;
    std::uint32_t current = 0, interval = 100, tsFlush = 100, xmit = 0;
    int nodelay = 0;
    bool updated = false;
    std::uint32_t tsProbe = 0, probeWait = 0;
    std::uint32_t deadLink = 20, incr = 0;
    int fastResend = 0, fastLimit = 5;
    bool noCwnd = false, stream = false;

    std::deque<Segment> sndQueue, rcvQueue, sndBuf, rcvBuf;
    // Segments that a una cleared without an ack of their own, kept (at most a send window of
    // them) until an ack of a later segment shows that the peer holds them, and sent again if none
    // does within a time-out: a forged una must not drop what the peer never got.
    std::deque<Segment> cleared;
    std::vector<Ack> ackList;
    ByteBuf out;
};

}  // namespace Zestory
