#!/usr/bin/env python3
"""A bad network between match clients and the match server, on loopback only.

Listens for UDP on FRONT_ADDRESS:PORT and passes every datagram on to 127.0.0.1:PORT, and the
answers back, each way after a delay with jitter, dropping a share of them at random (seeded).
Each client gets its own upstream socket, so the server sees one peer per client.

PORT is picked here, free for TCP and UDP on 127.0.0.1 and for UDP on the front address, and
printed as "relay on PORT" once the relay listens: the server is then started on that port.
The relay ends by itself when its standard input closes or after --lifetime seconds.

Usage: lossy_relay.py [--front 127.0.0.2] [--delay-ms 150] [--jitter-ms 30] [--loss 0.2]
"""

import argparse
import heapq
import random
import select
import socket
import sys
import time

SERVER_ADDRESS = "127.0.0.1"


def free_port(front):
    """A port free for the server's HTTP (TCP) and matches (UDP), with the relay's front bound on it."""
    for _ in range(100):
        probes = []
        try:
            tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            probes.append(tcp)
            tcp.bind((SERVER_ADDRESS, 0))
            port = tcp.getsockname()[1]
            udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            probes.append(udp)
            udp.bind((SERVER_ADDRESS, port))
            front_socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            front_socket.bind((front, port))
            return port, front_socket
        except OSError:
            pass
        finally:
            for probe in probes:
                probe.close()
    raise SystemExit("lossy_relay: no free port")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--front", default="127.0.0.2")
    parser.add_argument("--delay-ms", type=float, default=150)
    parser.add_argument("--jitter-ms", type=float, default=30)
    parser.add_argument("--loss", type=float, default=0.2)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--lifetime", type=float, default=900)
    args = parser.parse_args()
    if not args.front.startswith("127."):
        raise SystemExit("lossy_relay: loopback addresses only")

    chance = random.Random(args.seed)
    port, front = free_port(args.front)
    front.setblocking(False)
    upstreams = {}  # client address -> its socket towards the server
    clients = {}  # upstream socket -> client address
    due = []  # (time, order, socket, datagram, destination)
    order = 0
    passed = dropped = 0
    print(f"relay on {port}", flush=True)

    def later(sock, datagram, destination):
        nonlocal order, passed, dropped
        if chance.random() < args.loss:
            dropped += 1
            return
        passed += 1
        delay = max(0.0, args.delay_ms + chance.uniform(-args.jitter_ms, args.jitter_ms)) / 1000.0
        order += 1
        heapq.heappush(due, (time.monotonic() + delay, order, sock, datagram, destination))

    end = time.monotonic() + args.lifetime
    watched = [front, sys.stdin]
    while time.monotonic() < end:
        timeout = max(0.0, due[0][0] - time.monotonic()) if due else 0.5
        readable, _, _ = select.select(watched + list(clients), [], [], min(timeout, 0.5))
        for sock in readable:
            if sock is sys.stdin:
                if not sys.stdin.buffer.read1(4096):
                    print(f"relay passed {passed}, dropped {dropped}", flush=True)
                    return
                continue
            try:
                datagram, source = sock.recvfrom(65536)
            except BlockingIOError:
                continue
            if sock is front:
                upstream = upstreams.get(source)
                if upstream is None:
                    upstream = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                    upstream.bind((SERVER_ADDRESS, 0))
                    upstream.setblocking(False)
                    upstreams[source] = upstream
                    clients[upstream] = source
                later(upstream, datagram, (SERVER_ADDRESS, port))
            else:
                later(front, datagram, clients[sock])
        now = time.monotonic()
        while due and due[0][0] <= now:
            _, _, sock, datagram, destination = heapq.heappop(due)
            try:
                sock.sendto(datagram, destination)
            except OSError:
                pass
    print(f"relay ended after its lifetime: passed {passed}, dropped {dropped}", flush=True)


if __name__ == "__main__":
    main()
