#include "frontend/window/x_server_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;

// Display N is served on TCP port 6000 + N, or on the local socket /tmp/.X11-unix/XN,
// which Linux also has under the same name in its abstract namespace; that one is tried
// first, as the window system's own connection does.
constexpr int TcpPortBase = 6000;
constexpr char LocalSocketStem[] = "/tmp/.X11-unix/X";

// The connection set-up with no authorisation, least significant byte first, protocol
// 11.0. A server replies to it at once, if only to refuse.
constexpr uint8_t SetupRequest[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};

enum class Probe { Answered, Silent, Absent };

struct DisplayName {
  bool local = false;  // the local socket, not TCP
  std::string host;
  int number = 0;
};

// "[PROTOCOL/][HOST]:NUMBER[.SCREEN]"; false for any other form.
bool ParseDisplay(const std::string& display, DisplayName& name) {
  if (display.empty() || display[0] == '/') return false;
  std::string protocol;
  std::string rest = display;
  const size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    protocol = rest.substr(0, slash);
    rest = rest.substr(slash + 1);
  }
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos) return false;
  name.host = rest.substr(0, colon);
  const std::string number = rest.substr(colon + 1, rest.find('.', colon) - colon - 1);
  if (number.empty() || number.size() > 4) return false;
  for (const char c : number) {
    if (c < '0' || c > '9') return false;
  }
  name.number = std::stoi(number);
  if (protocol == "unix" || (protocol.empty() && (name.host.empty() || name.host == "unix"))) {
    name.local = true;
    return true;
  }
  return (protocol.empty() || protocol == "tcp") && !name.host.empty() &&
         TcpPortBase + name.number <= 65535;
}

// Waits for `events` until the deadline; false when the time runs out or a Ctrl-Break
// comes (the signal wakes the wait).
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  while (!BreakPending()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd wanted{fd, events, 0};
    const int ready = poll(&wanted, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // what it is, the next call on the socket tells
  }
  return false;
}

// Sends the set-up on a connection that is being made and waits for the first byte of
// a reply; a connection that closes has answered too.
Probe Converse(int fd, Clock::time_point deadline) {
  if (!WaitFor(fd, POLLOUT, deadline)) return Probe::Silent;
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
    return Probe::Absent;
  }
  if (send(fd, SetupRequest, sizeof SetupRequest, MSG_NOSIGNAL) !=
      static_cast<ssize_t>(sizeof SetupRequest)) {
    return Probe::Answered;
  }
  return WaitFor(fd, POLLIN, deadline) ? Probe::Answered : Probe::Silent;
}

Probe ProbeAddress(int family, const sockaddr* address, socklen_t length,
                   Clock::time_point deadline) {
  const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Probe::Absent;
  Probe probe = Probe::Absent;
  if (connect(fd, address, length) == 0 || errno == EINPROGRESS) {
    probe = Converse(fd, deadline);
  } else if (errno == EAGAIN) {
    // A local socket whose queue is full: nobody takes connections there.
    probe = Probe::Silent;
  }
  close(fd);
  return probe;
}

Probe ProbeLocal(int number, Clock::time_point deadline) {
  const std::string path = LocalSocketStem + std::to_string(number);
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t at = abstract ? 1 : 0;  // an abstract name begins with a zero byte
    std::memcpy(address.sun_path + at, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size() +
                                               (abstract ? 0 : 1));
    const Probe probe =
        ProbeAddress(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, deadline);
    if (probe != Probe::Absent) return probe;
  }
  return Probe::Absent;
}

Probe ProbeTcp(const DisplayName& name, Clock::time_point deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(TcpPortBase + name.number);
  if (getaddrinfo(name.host.c_str(), port.c_str(), &hints, &found) != 0) return Probe::Absent;
  Probe probe = Probe::Absent;
  for (const addrinfo* a = found; a && probe == Probe::Absent; a = a->ai_next) {
    probe = ProbeAddress(a->ai_family, a->ai_addr, a->ai_addrlen, deadline);
  }
  freeaddrinfo(found);
  return probe;
}

}  // namespace

bool XServerSilent(const std::string& display, int timeout_ms) {
  DisplayName name;
  if (!ParseDisplay(display, name)) return false;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  const Probe probe = name.local ? ProbeLocal(name.number, deadline) : ProbeTcp(name, deadline);
  return probe == Probe::Silent;
}
