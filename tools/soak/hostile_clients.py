"""Hostile clients against zestory-server, as an attacker on the same network would be (loopback only).

Each flood runs while a second, honest player makes real calls, and gives its figures: what the
back end holds, how long the honest call takes, the back end's CPU and memory.
  - idle: connections opened and left silent, past the usual 1,024 descriptors;
  - slow: requests whose header or body never ends, from a few addresses, past the bound in all;
  - unread: one socket that sends request after request and reads no answer;
  - sockets: event sockets of one account from many addresses, past the bound in all;
  - lists: one player looping calls with the longest list the back end takes, and one past it.
Every flood is bounded in count and time. The run fails when the honest player is not served, when
the back end holds more than its bounds, or when its memory grows with the flood.

Usage: hostile_clients.py --server PROGRAM [--flood idle,slow,unread,sockets,lists]
"""
import argparse
import os
import pathlib
import resource
import select
import socket
import statistics
import struct
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import soak  # noqa: E402

# The server's descriptors, as on a desktop that sets no limit of its own.
SERVER_DESCRIPTORS = 1024
IDLE_CONNECTIONS = 1100
SLOW_ADDRESSES = 9  # more than the bound in all over the bound of one address
SOCKET_ADDRESSES = 40  # an address holds less than the bound of one address, and all of them more than the bound in all
SOCKETS_PER_ADDRESS = 20
MAX_CONNECTIONS = 512  # the back end's bound on connections in all
UNREAD_REQUESTS = soak.pick(4000, 10000)
LIST_SECONDS = soak.pick(3, 10)
HONEST_TIMEOUT = 10.0
HONEST_PERIOD = 0.02  # seconds between two calls of the honest player
ET_REQUEST = 14


# --- protobuf, by hand: the few fields these messages need -------------------------------------

def varint(value: int) -> bytes:
    out = bytearray()
    while value >= 0x80:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def field(number: int, value) -> bytes:
    if isinstance(value, int):
        return varint(number << 3) + varint(value)
    data = value.encode() if isinstance(value, str) else value
    return varint((number << 3) | 2) + varint(len(data)) + data


def parse(data: bytes) -> dict:
    """The top-level fields of a message: number -> last value (int or bytes)."""
    out, at = {}, 0
    while at < len(data):
        key, at = read_varint(data, at)
        number, kind = key >> 3, key & 7
        if kind == 0:
            out[number], at = read_varint(data, at)
        elif kind == 2:
            length, at = read_varint(data, at)
            out[number], at = data[at:at + length], at + length
        else:
            raise ValueError("unexpected wire type")
    return out


def read_varint(data: bytes, at: int):
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def register_body(device: str) -> bytes:
    return field(1, device) + field(2, b"") + field(3, "US")


def users_settings_body(count: int) -> bytes:
    entry = field(1, "00000000-0000-4000-8000-000000000000")
    return b"".join(field(1, entry) for _ in range(count)) + field(2, 1)


# --- HTTP and the event socket, by hand ---------------------------------------------------------

def http_post(port: int, path: str, body: bytes, token: str = "", timeout: float = HONEST_TIMEOUT):
    """(status, body, seconds); status 0 when no answer came within the time-out."""
    started = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as conn:
            head = f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: {len(body)}\r\nConnection: close\r\n"
            if token:
                head += f"Authorization: {token}\r\n"
            conn.sendall(head.encode() + b"\r\n" + body)
            answer = b""
            while True:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                answer += chunk
    except OSError:
        return 0, b"", time.monotonic() - started
    seconds = time.monotonic() - started
    if not answer.startswith(b"HTTP/1.1 "):
        return 0, b"", seconds
    head, _, rest = answer.partition(b"\r\n\r\n")
    return int(head[9:12]), rest, seconds


def register(port: int, device: str) -> str:
    status, body, _ = http_post(port, "/auth/register", register_body(device))
    if status != 200:
        soak.fail(f"registration answered {status}")
    return parse(body)[2].decode()


def try_socket(port: int, token: str, source: str = ""):
    """An open event socket, or None when the back end refuses or drops it."""
    conn = socket.socket()
    conn.settimeout(HONEST_TIMEOUT)
    try:
        if source:
            conn.bind((source, 0))
        conn.connect(("127.0.0.1", port))
        conn.sendall((f"GET /subscribe HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      f"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                      f"Authorization: {token}\r\n\r\n").encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = conn.recv(4096)
            if not chunk:
                break
            answer += chunk
    except OSError:
        answer = b""
    if not answer.startswith(b"HTTP/1.1 101"):
        conn.close()
        return None
    return conn


def open_socket(port: int, token: str) -> socket.socket:
    conn = try_socket(port, token)
    if conn is None:
        soak.fail("the event socket was refused")
    return conn


def frame(payload: bytes) -> bytes:
    """One masked binary frame, as a client sends it."""
    mask = os.urandom(4)
    size = len(payload)
    head = bytes([0x82])
    if size < 126:
        head += bytes([0x80 | size])
    elif size < 65536:
        head += bytes([0x80 | 126]) + struct.pack(">H", size)
    else:
        head += bytes([0x80 | 127]) + struct.pack(">Q", size)
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def request_frame(path: str, payload: bytes, request_id: str) -> bytes:
    return frame(field(2, ET_REQUEST) + field(3, payload) + field(4, path) + field(5, request_id))


# --- the server under test ----------------------------------------------------------------------

class Server:
    def __init__(self, program: str, data: pathlib.Path):
        def limit():
            resource.setrlimit(resource.RLIMIT_NOFILE, (SERVER_DESCRIPTORS, SERVER_DESCRIPTORS))

        self.process = subprocess.Popen([program, "--listen", "127.0.0.1:0", "--data-dir", str(data)],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                        text=True, preexec_fn=limit)
        line = self.process.stdout.readline()
        if not line.startswith("listening on "):
            soak.fail(f"zestory-server did not start: {line!r}")
        self.port = int(line.rsplit(":", 1)[1])

    def memory_mb(self) -> float:
        for line in pathlib.Path(f"/proc/{self.process.pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
        return 0.0

    def cpu_seconds(self) -> float:
        fields = pathlib.Path(f"/proc/{self.process.pid}/stat").read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def sockets(self) -> int:
        descriptors = pathlib.Path(f"/proc/{self.process.pid}/fd")
        sockets = 0
        for fd in descriptors.iterdir():
            try:
                sockets += os.readlink(fd).startswith("socket:")
            except OSError:
                pass
        return sockets

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def honest_call(server: Server, token: str):
    return http_post(server.port, "/profiles/GetUsersSettings", users_settings_body(1), token)


# --- the floods ---------------------------------------------------------------------------------

def idle_flood(server: Server, token: str) -> str:
    baseline = server.sockets()
    flood = []
    for _ in range(IDLE_CONNECTIONS):
        try:
            flood.append(socket.create_connection(("127.0.0.1", server.port), timeout=2))
        except OSError:
            break
    time.sleep(1)
    cpu = server.cpu_seconds()
    status, _, seconds = honest_call(server, token)
    time.sleep(2)
    busy = (server.cpu_seconds() - cpu) / 3
    held = server.sockets() - baseline
    for conn in flood:
        conn.close()
    line = (f"idle: {len(flood)} opened, {held} held, honest call {status} in {seconds * 1000:.0f} ms, "
            f"server CPU {busy * 100:.0f} %")
    if status != 200 or held > MAX_CONNECTIONS:
        soak.fail(line)
    return line


def slow_flood(server: Server, token: str) -> str:
    requests = {"header": b"POST /auth/register HTTP/1.1\r\nHost: 127.0.0.1\r\n",
                "body": b"POST /auth/register HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n01"}
    lines = []
    for name, request in requests.items():
        flood = []
        for i in range(IDLE_CONNECTIONS):
            conn = socket.socket()
            conn.settimeout(2)
            try:
                conn.bind((f"127.0.9.{1 + i % SLOW_ADDRESSES}", 0))
                conn.connect(("127.0.0.1", server.port))
                conn.sendall(request)
                flood.append(conn)
            except OSError:
                conn.close()
        time.sleep(1)
        status, _, seconds = honest_call(server, token)
        held = server.sockets()
        for conn in flood:
            conn.close()
        line = f"slow {name}: {len(flood)} from {SLOW_ADDRESSES} addresses, {held} held, honest call {status} in " \
               f"{seconds * 1000:.0f} ms"
        if status != 200 or held > MAX_CONNECTIONS + 2:
            soak.fail(line)
        lines.append(line)
        time.sleep(1)
    return "; ".join(lines)


def unread_flood(server: Server, token: str) -> str:
    before = server.memory_mb()
    conn = open_socket(server.port, token)
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    conn.setblocking(False)
    # The longest answer there is: the whole balance, some hundred kilobytes.
    request = request_frame("config/GetFullConfig", b"", "unread")
    sent = 0
    deadline = time.monotonic() + 20
    pending = b""
    while sent < UNREAD_REQUESTS and time.monotonic() < deadline:
        if not pending:
            pending = request
            sent += 1
        _, writable, _ = select.select([], [conn], [], 0.5)
        if not writable:
            break  # the back end reads no more of it
        try:
            pending = pending[conn.send(pending):]
        except BlockingIOError:
            pass
        except OSError:
            break
    time.sleep(1)
    peak = server.memory_mb()
    status, _, seconds = honest_call(server, token)
    conn.close()
    time.sleep(1)
    after = server.memory_mb()
    line = (f"unread: {sent} requests sent, server {before:.1f} MB before, {peak:.1f} MB during, "
            f"{after:.1f} MB after the close, honest call {status} in {seconds * 1000:.0f} ms")
    # The peak, not what is left after the close: a sanitizer's quarantine keeps freed memory.
    if status != 200 or peak - before > 64:
        soak.fail(line)
    return line


def socket_flood(server: Server, token: str, hog_token: str) -> str:
    """Sockets wait for no request, so none of them gives way as an idle connection does."""
    flood = []
    for i in range(SOCKET_ADDRESSES * SOCKETS_PER_ADDRESS):
        conn = try_socket(server.port, hog_token, f"127.0.10.{1 + i % SOCKET_ADDRESSES}")
        if conn is not None:
            flood.append(conn)
    time.sleep(1)
    held = server.sockets()
    status, _, seconds = honest_call(server, token)
    own = try_socket(server.port, token, "127.0.11.1")
    socket_status = "refused" if own is None else "opened"
    if own is not None:
        own.close()
    for conn in flood:
        conn.close()
    line = (f"sockets: {len(flood)} of {SOCKET_ADDRESSES * SOCKETS_PER_ADDRESS} opened from {SOCKET_ADDRESSES} "
            f"addresses, {held} held, honest call {status} in {seconds * 1000:.0f} ms, honest socket {socket_status}")
    if status != 200 or socket_status != "opened" or held > MAX_CONNECTIONS + 2:
        soak.fail(line)
    return line


def list_flood(server: Server, token: str, hog_token: str) -> str:
    status, _, seconds = http_post(server.port, "/profiles/GetUsersSettings", users_settings_body(25000), hog_token)
    long_line = f"25,000 ids answered {status} in {seconds * 1000:.0f} ms"
    import threading

    stop = threading.Event()
    longest = 200 if status != 200 else 25000

    def hog():
        body = users_settings_body(longest)
        while not stop.is_set():
            http_post(server.port, "/profiles/GetUsersSettings", body, hog_token)

    def honest(seconds: float):
        """The honest player's calls, one each HONEST_PERIOD: their durations and failures."""
        durations, failures = [], 0
        ends = time.monotonic() + seconds
        while time.monotonic() < ends:
            status, _, took = honest_call(server, token)
            failures += status != 200
            durations.append(took * 1000)
            time.sleep(HONEST_PERIOD)
        return durations, failures

    def figures(durations):
        ranked = sorted(durations)
        return f"median {statistics.median(ranked):.1f} ms, p90 {ranked[int(len(ranked) * 0.9)]:.1f} ms"

    quiet, _ = honest(1)
    thread = threading.Thread(target=hog)
    thread.start()
    loud, failed = honest(LIST_SECONDS)
    stop.set()
    thread.join()
    line = (f"lists: {long_line}; honest calls alone {figures(quiet)}, while another loops {longest} ids "
            f"{figures(loud)} ({len(loud)} calls, {failed} failed)")
    if failed:
        soak.fail(line)
    return line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--flood", default="idle,slow,unread,sockets,lists")
    args = parser.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 4096)), hard))
    data = soak.temp_dir("hostile")
    server = Server(args.server, data / "server")
    try:
        token = register(server.port, "honest-device-0001")
        hog_token = register(server.port, "hostile-device-0001")
        floods = {"idle": lambda: idle_flood(server, token), "slow": lambda: slow_flood(server, token),
                  "unread": lambda: unread_flood(server, token),
                  "sockets": lambda: socket_flood(server, token, hog_token),
                  "lists": lambda: list_flood(server, token, hog_token)}
        for name in args.flood.split(","):
            soak.report(floods[name]())
    finally:
        server.stop()


if __name__ == "__main__":
    main()
