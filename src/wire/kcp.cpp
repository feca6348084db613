#include "wire/kcp.h"

#include <algorithm>

namespace Zestory {
namespace {

constexpr std::int32_t RtoNoDelay = 30;
constexpr std::int32_t RtoMin = 100;
constexpr std::int32_t RtoMax = 60000;
constexpr std::uint32_t AskSend = 1;  // ask the peer for its window
constexpr std::uint32_t AskTell = 2;  // tell the peer our window
constexpr std::uint32_t ThreshMin = 2;
constexpr std::uint32_t ProbeInit = 7000;
constexpr std::uint32_t ProbeLimit = 120000;
// A clock step larger than this resets the flush schedule instead of catching up.
constexpr std::int32_t FlushResync = 10000;

}  // namespace

Kcp::Kcp(std::uint32_t id, Output sink) : conv(id), output(std::move(sink)), out(mtu) {}

int Kcp::Send(std::span<const std::uint8_t> message) {
    if (stream && !sndQueue.empty()) {
        // Stream mode fills up the last queued segment first.
        Segment& last = sndQueue.back();
        if (int(last.data.size()) < mss) {
            const std::size_t room = std::size_t(mss) - last.data.size();
            const std::size_t taken = std::min(room, message.size());
            last.data.insert(last.data.end(), message.begin(), message.begin() + std::ptrdiff_t(taken));
            last.frg = 0;
            message = message.subspan(taken);
        }
        if (message.empty()) return 0;
    }
    const std::size_t length = message.size();
    const std::size_t count = length <= std::size_t(mss) ? 1 : (length + std::size_t(mss) - 1) / std::size_t(mss);
    if (count >= MinReceiveWindow) return -2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = std::min(message.size(), std::size_t(mss));
        Segment segment;
        segment.data.assign(message.begin(), message.begin() + std::ptrdiff_t(size));
        segment.frg = stream ? 0 : std::uint32_t(count - i - 1);
        sndQueue.push_back(std::move(segment));
        message = message.subspan(size);
    }
    return 0;
}

int Kcp::PeekSize() const {
    if (rcvQueue.empty()) return -1;
    const Segment& front = rcvQueue.front();
    if (front.frg == 0) return int(front.data.size());
    if (rcvQueue.size() < front.frg + 1) return -1;
    int size = 0;
    for (const Segment& segment : rcvQueue) {
        size += int(segment.data.size());
        if (segment.frg == 0) break;
    }
    return size;
}

int Kcp::Receive(std::span<std::uint8_t> buffer) {
    if (rcvQueue.empty()) return -1;
    const int size = PeekSize();
    if (size < 0) return -2;
    if (size > int(buffer.size())) return -3;
    const bool recover = rcvQueue.size() >= rcvWnd;

    std::size_t length = 0;
    while (!rcvQueue.empty()) {
        Segment& segment = rcvQueue.front();
        std::copy(segment.data.begin(), segment.data.end(), buffer.begin() + std::ptrdiff_t(length));
        length += segment.data.size();
        const std::uint32_t fragment = segment.frg;
        rcvQueue.pop_front();
        if (fragment == 0) break;
    }
    MoveReadyToQueue();
    // The window had been full: tell the peer at once that it may send again.
    if (recover && rcvQueue.size() < rcvWnd) probe |= AskTell;
    return int(length);
}

void Kcp::MoveReadyToQueue() {
    while (!rcvBuf.empty() && rcvBuf.front().sn == rcvNxt && rcvQueue.size() < rcvWnd) {
        rcvQueue.push_back(std::move(rcvBuf.front()));
        rcvBuf.pop_front();
        ++rcvNxt;
    }
    DropBrokenMessage();
}

void Kcp::DropBrokenMessage() {
    // A message's fragments count down to 0 in consecutive sequence numbers. A run whose next
    // segment does not continue the count was never one message of the peer (a forged or spoilt
    // first fragment): it could never be taken whole and would hold back every later message.
    const bool wasFull = rcvQueue.size() >= rcvWnd;
    bool dropped = false;
    for (;;) {
        if (rcvQueue.empty() || rcvQueue.front().frg == 0) break;
        const std::uint32_t count = rcvQueue.front().frg;
        std::size_t at = 1;
        while (at < rcvQueue.size() && at <= count && rcvQueue[at].frg == count - std::uint32_t(at)) ++at;
        if (at >= rcvQueue.size() || at > count) break;  // whole, or still arriving
        rcvQueue.erase(rcvQueue.begin(), rcvQueue.begin() + std::ptrdiff_t(at));
        dropped = true;
    }
    if (dropped && wasFull && rcvQueue.size() < rcvWnd) probe |= AskTell;
}

void Kcp::UpdateAck(std::int32_t sample) {
    // A round trip beyond the longest time-out says nothing more, and keeps the sums in range.
    const std::int32_t rtt = std::clamp(sample, 0, RtoMax);
    if (rxSrtt == 0) {
        rxSrtt = rtt;
        rxRttVal = rtt / 2;
    } else {
        const std::int32_t delta = rtt > rxSrtt ? rtt - rxSrtt : rxSrtt - rtt;
        rxRttVal = (3 * rxRttVal + delta) / 4;
        rxSrtt = std::max((7 * rxSrtt + rtt) / 8, 1);
    }
    const std::int32_t rto = rxSrtt + std::max(std::int32_t(interval), 4 * rxRttVal);
    rxRto = std::clamp(rto, std::min(rxMinRto, RtoMax), RtoMax);
}

void Kcp::ShrinkBuf() { sndUna = sndBuf.empty() ? sndNxt : sndBuf.front().sn; }

void Kcp::ParseAck(std::uint32_t sn) {
    if (Diff(sn, sndUna) < 0 || Diff(sn, sndNxt) >= 0) return;
    for (auto it = sndBuf.begin(); it != sndBuf.end(); ++it) {
        if (it->sn == sn) {
            sndBuf.erase(it);
            return;
        }
        if (Diff(sn, it->sn) < 0) return;
    }
}

void Kcp::ParseUna(std::uint32_t una) {
    while (!sndBuf.empty() && Diff(una, sndBuf.front().sn) > 0) {
        Segment& segment = sndBuf.front();
        segment.clearedAt = current;
        // Unconfirmed by then, it goes again, so that a peer that never got it does. On a link
        // that carries anything, an ack of a later segment comes well before.
        segment.resendTs = current + std::uint32_t(std::min(4 * rxRto, RtoMax));
        cleared.push_back(std::move(segment));
        sndBuf.pop_front();
        if (cleared.size() > sndWnd) cleared.pop_front();
    }
}

void Kcp::RecheckCleared(std::uint32_t una, std::uint32_t ackTs) {
    // The peer's una never falls, and an ack of a segment sent after a clearing was written after
    // that una. So such an ack tells whether the peer holds what the una cleared: the una is
    // confirmed, or it was not the peer's, and the segments it cleared go again.
    bool restored = false;
    for (auto it = cleared.begin(); it != cleared.end();) {
        if (Diff(ackTs, it->clearedAt) <= 0) {
            ++it;
            continue;
        }
        if (Diff(una, it->sn) <= 0) {
            it->resendTs = current;
            Restore(std::move(*it));
            restored = true;
        }
        it = cleared.erase(it);
    }
    if (restored) ShrinkBuf();
}

void Kcp::Restore(Segment segment) {
    auto at = sndBuf.begin();
    while (at != sndBuf.end() && Diff(at->sn, segment.sn) < 0) ++at;
    sndBuf.insert(at, std::move(segment));
}

void Kcp::ParseFastAck(std::uint32_t sn) {
    if (Diff(sn, sndUna) < 0 || Diff(sn, sndNxt) >= 0) return;
    for (Segment& segment : sndBuf) {
        if (Diff(sn, segment.sn) < 0) break;
        if (sn != segment.sn) ++segment.fastAck;
    }
}

void Kcp::ParseData(Segment segment) {
    const std::uint32_t sn = segment.sn;
    if (Diff(sn, rcvNxt + rcvWnd) >= 0 || Diff(sn, rcvNxt) < 0) return;
    auto it = rcvBuf.end();
    while (it != rcvBuf.begin()) {
        auto before = std::prev(it);
        if (before->sn == sn) return;  // a repeat
        if (Diff(sn, before->sn) > 0) break;
        it = before;
    }
    rcvBuf.insert(it, std::move(segment));
    MoveReadyToQueue();
}

const Kcp::Segment* Kcp::InFlight(std::uint32_t sn) const {
    for (const Segment& segment : sndBuf) {
        if (segment.sn == sn) return &segment;
        if (Diff(sn, segment.sn) < 0) break;
    }
    return nullptr;
}

bool Kcp::IsPossible(std::uint32_t cmd, std::uint32_t frg, std::uint32_t ts, std::uint32_t sn) const {
    // A message of more fragments than the receive queue holds could never be taken whole.
    if (cmd == CmdPush && frg >= rcvWnd) return false;
    // An ack echoes the time of one of the segment's transmissions.
    if (cmd == CmdAck) {
        const Segment* segment = InFlight(sn);
        if (segment && (Diff(ts, segment->firstTs) < 0 || Diff(ts, segment->ts) > 0)) return false;
    }
    return true;
}

int Kcp::Input(std::span<const std::uint8_t> datagram) {
    if (datagram.size() < std::size_t(Overhead)) return -1;
    const std::uint32_t prevUna = sndUna;
    bool acked = false;
    std::uint32_t maxAck = 0;

    ByteBuf in(datagram);
    while (in.ReadableBytes() >= Overhead) {
        if (std::uint32_t(in.ReadIntLE()) != conv) return -1;
        const std::uint32_t cmd = in.ReadByte();
        const std::uint32_t frg = in.ReadByte();
        const std::uint32_t wnd = std::uint16_t(in.ReadShortLE());
        const std::uint32_t ts = std::uint32_t(in.ReadIntLE());
        const std::uint32_t sn = std::uint32_t(in.ReadIntLE());
        const std::uint32_t una = std::uint32_t(in.ReadIntLE());
        const std::uint32_t length = std::uint32_t(in.ReadIntLE());
        if (length > std::uint32_t(in.ReadableBytes())) return -2;
        if (cmd < CmdPush || cmd > CmdWindowTell) return -3;
        if (!IsPossible(cmd, frg, ts, sn)) return -4;

        // Only an ack of a segment still in flight measures the round trip.
        const bool timesRoundTrip = cmd == CmdAck && InFlight(sn) && Diff(current, ts) >= 0;
        rmtWnd = wnd;
        if (cmd == CmdAck) {
            if (timesRoundTrip) UpdateAck(Diff(current, ts));
            // Its own ack first: a segment acked by its echoed time need not wait for a check.
            ParseAck(sn);
            RecheckCleared(una, ts);
            if (!acked || Diff(sn, maxAck) > 0) maxAck = sn;
            acked = true;
        }
        // The peer cannot have received what was never sent: such a una clears nothing, or one
        // forged segment would drop every segment in flight, lost ones too. The rest of the
        // segment is still taken, since a genuine peer sends one too once forged pushes moved
        // its receive window past what was sent here; refused whole, its acks and data would
        // be lost with it, and both directions would stop for good.
        if (Diff(una, sndNxt) <= 0) ParseUna(una);
        ShrinkBuf();
        if (cmd == CmdPush) {
            if (Diff(sn, rcvNxt + rcvWnd) < 0) {
                ackList.push_back({sn, ts});
                if (Diff(sn, rcvNxt) >= 0) {
                    // Only the place, the fragment count and the data of a received segment are read.
                    Segment segment;
                    segment.frg = frg;
                    segment.sn = sn;
                    const auto body = in.Readable().first(length);
                    segment.data.assign(body.begin(), body.end());
                    ParseData(std::move(segment));
                }
            }
        } else if (cmd == CmdWindowAsk) {
            probe |= AskTell;
        }
        in.SkipBytes(int(length));
    }
    if (acked) ParseFastAck(maxAck);
    if (Diff(sndUna, prevUna) > 0 && cwnd < rmtWnd) GrowWindow();
    return 0;
}

void Kcp::GrowWindow() {
    const std::uint32_t segmentSize = std::uint32_t(mss);
    if (cwnd < ssthresh) {
        ++cwnd;
        incr += segmentSize;
    } else {
        incr = std::max(incr, segmentSize);
        incr += (segmentSize * segmentSize) / incr + segmentSize / 16;
        if ((cwnd + 1) * segmentSize <= incr) cwnd = (incr + segmentSize - 1) / std::max(segmentSize, 1u);
    }
    if (cwnd > rmtWnd) {
        cwnd = rmtWnd;
        incr = rmtWnd * segmentSize;
    }
}

std::uint32_t Kcp::WndUnused() const { return rcvQueue.size() < rcvWnd ? rcvWnd - std::uint32_t(rcvQueue.size()) : 0; }

void Kcp::Reserve(int bytes) {
    if (out.WriterIndex() + bytes > mtu) Emit();
}

void Kcp::Emit() {
    if (out.ReadableBytes() > 0 && output) output(out.Readable());
    out.Clear();
}

void Kcp::Encode(const Segment& segment) {
    out.WriteIntLE(std::int32_t(segment.conv))
        .WriteByte(std::uint8_t(segment.cmd))
        .WriteByte(std::uint8_t(segment.frg))
        .WriteShortLE(std::int16_t(segment.wnd))
        .WriteIntLE(std::int32_t(segment.ts))
        .WriteIntLE(std::int32_t(segment.sn))
        .WriteIntLE(std::int32_t(segment.una))
        .WriteIntLE(std::int32_t(segment.data.size()))
        .WriteBytes(segment.data);
}

void Kcp::Flush() {
    if (!updated) return;
    Segment control;
    control.conv = conv;
    control.cmd = CmdAck;
    control.wnd = WndUnused();
    control.una = rcvNxt;

    for (const Ack& ack : ackList) {
        Reserve(Overhead);
        control.sn = ack.sn;
        control.ts = ack.ts;
        Encode(control);
    }
    ackList.clear();

    // A peer with no window is asked for it now and then, backing off.
    if (rmtWnd == 0) {
        if (probeWait == 0) {
            probeWait = ProbeInit;
            tsProbe = current + probeWait;
        } else if (Diff(current, tsProbe) >= 0) {
            probeWait = std::max(probeWait, ProbeInit);
            probeWait = std::min(probeWait + probeWait / 2, ProbeLimit);
            tsProbe = current + probeWait;
            probe |= AskSend;
        }
    } else {
        tsProbe = 0;
        probeWait = 0;
    }
    control.sn = control.ts = 0;
    for (auto [flag, cmd] : {std::pair{AskSend, CmdWindowAsk}, std::pair{AskTell, CmdWindowTell}}) {
        if (!(probe & flag)) continue;
        control.cmd = cmd;
        Reserve(Overhead);
        Encode(control);
    }
    probe = 0;

    // What a una cleared and no ack confirmed in time goes again, and holds the window as before.
    bool restored = false;
    for (auto it = cleared.begin(); it != cleared.end();) {
        if (Diff(current, it->resendTs) < 0) {
            ++it;
            continue;
        }
        Restore(std::move(*it));
        it = cleared.erase(it);
        restored = true;
    }
    if (restored) ShrinkBuf();

    std::uint32_t window = std::min(sndWnd, rmtWnd);
    if (!noCwnd) window = std::min(cwnd, window);
    while (Diff(sndNxt, sndUna + window) < 0 && !sndQueue.empty()) {
        Segment segment = std::move(sndQueue.front());
        sndQueue.pop_front();
        // Not yet sent (no transmission counted): the loop below sends it at once, and sets its
        // times, window and una then.
        segment.conv = conv;
        segment.cmd = CmdPush;
        segment.sn = sndNxt++;
        sndBuf.push_back(std::move(segment));
    }

    const std::uint32_t resent = fastResend > 0 ? std::uint32_t(fastResend) : 0xffffffffu;
    const std::uint32_t rtoMin = nodelay == 0 ? std::uint32_t(rxRto >> 3) : 0;
    bool lost = false;
    bool change = false;
    for (Segment& segment : sndBuf) {
        bool send = false;
        if (segment.xmit == 0) {
            send = true;
            ++segment.xmit;
            segment.firstTs = current;
            segment.rto = std::uint32_t(rxRto);
            segment.resendTs = current + segment.rto + rtoMin;
        } else if (Diff(current, segment.resendTs) >= 0) {
            send = true;
            ++segment.xmit;
            ++xmit;
            if (nodelay == 0) {
                segment.rto += std::max(segment.rto, std::uint32_t(rxRto));
            } else {
                const std::uint32_t step = nodelay < 2 ? segment.rto : std::uint32_t(rxRto);
                segment.rto += step / 2;
            }
            segment.resendTs = current + segment.rto;
            lost = true;
        } else if (segment.fastAck >= resent) {
            if (int(segment.xmit) <= fastLimit || fastLimit <= 0) {
                send = true;
                ++segment.xmit;
                segment.fastAck = 0;
                segment.resendTs = current + segment.rto;
                change = true;
            }
        }
        if (!send) continue;
        segment.ts = current;
        segment.wnd = control.wnd;
        segment.una = rcvNxt;
        Reserve(Overhead + int(segment.data.size()));
        Encode(segment);
        if (segment.xmit >= deadLink) state = -1;
    }
    Emit();

    if (change) {
        const std::uint32_t inflight = sndNxt - sndUna;
        ssthresh = std::max(inflight / 2, ThreshMin);
        cwnd = ssthresh + resent;
        incr = cwnd * std::uint32_t(mss);
    }
    if (lost) {
        ssthresh = std::max(window / 2, ThreshMin);
        cwnd = 1;
        incr = std::uint32_t(mss);
    }
    if (cwnd < 1) {
        cwnd = 1;
        incr = std::uint32_t(mss);
    }
}

void Kcp::FlushAt(std::uint32_t now) {
    if (!updated) return Update(now);
    current = now;
    Flush();
}

void Kcp::Update(std::uint32_t now) {
    current = now;
    if (!updated) {
        updated = true;
        tsFlush = current;
    }
    std::int32_t slap = Diff(current, tsFlush);
    if (slap >= FlushResync || slap < -FlushResync) {
        tsFlush = current;
        slap = 0;
    }
    if (slap >= 0) {
        tsFlush += interval;
        if (Diff(current, tsFlush) >= 0) tsFlush = current + interval;
        Flush();
    }
}

std::uint32_t Kcp::Check(std::uint32_t now) const {
    if (!updated) return now;
    std::uint32_t flushAt = tsFlush;
    if (Diff(now, flushAt) >= FlushResync || Diff(now, flushAt) < -FlushResync) flushAt = now;
    if (Diff(now, flushAt) >= 0) return now;
    std::int32_t wait = Diff(flushAt, now);
    for (const auto* segments : {&sndBuf, &cleared})
        for (const Segment& segment : *segments) {
            const std::int32_t due = Diff(segment.resendTs, now);
            if (due <= 0) return now;
            wait = std::min(wait, due);
        }
    return now + std::uint32_t(std::min(wait, std::int32_t(interval)));
}

void Kcp::NoDelay(int noDelay, int updateInterval, int resend, int nc) {
    if (noDelay >= 0) {
        nodelay = noDelay;
        rxMinRto = noDelay ? RtoNoDelay : RtoMin;
    }
    if (updateInterval >= 0) interval = std::uint32_t(std::clamp(updateInterval, 10, 5000));
    if (resend >= 0) fastResend = resend;
    if (nc >= 0) noCwnd = nc != 0;
}

void Kcp::WndSize(int sendWindow, int receiveWindow) {
    if (sendWindow > 0) sndWnd = std::uint32_t(sendWindow);
    if (receiveWindow > 0) rcvWnd = std::max(std::uint32_t(receiveWindow), MinReceiveWindow);
}

int Kcp::SetMtu(int size) {
    if (size < 50 || size < Overhead) return -1;
    mtu = size;
    mss = size - Overhead;
    out = ByteBuf(mtu);
    return 0;
}

}  // namespace Zestory
