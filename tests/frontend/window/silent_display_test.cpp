// A display server that takes the connection and never answers: the viewer waits for
// it no longer than its bound, then goes on as with no display server at all, and a
// Ctrl-C while it waits ends the run there. No X server is needed: the silent ones are
// made here.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/frontend_tools.h"

namespace {

const std::string Picture = XB_BUILD_DIR "/tools/demo.xb";

// A listening socket that never says a word; DISPLAY names it.
struct SilentServer {
  int fd = -1;
  std::string display;
  SilentServer() = default;
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  ~SilentServer() {
    if (fd >= 0) close(fd);
  }
};

bool Listen(SilentServer& server, int family, const sockaddr* address, socklen_t length) {
  server.fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server.fd >= 0 && bind(server.fd, address, length) == 0 && listen(server.fd, 8) == 0) {
    return true;
  }
  if (server.fd >= 0) close(server.fd);
  server.fd = -1;
  return false;
}

// On TCP at 127.0.0.1, port 6000 + N for the first display number N that is free.
bool ListenOnTcp(SilentServer& server) {
  for (int number = 50; number < 150; ++number) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (Listen(server, AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
      char display[32];
      std::snprintf(display, sizeof display, "127.0.0.1:%d", number);
      server.display = display;
      return true;
    }
  }
  return false;
}

// On display N's local socket in the abstract namespace, where it leaves nothing
// behind, for a number with no server in /tmp/.X11-unix either.
bool ListenOnLocalSocket(SilentServer& server) {
  for (int number = 1000; number < 1100; ++number) {
    std::string path = "/tmp/.X11-unix/X";
    path += std::to_string(number);
    if (FileExists(path)) continue;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (Listen(server, AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length)) {
      char display[16];
      std::snprintf(display, sizeof display, ":%d", number);
      server.display = display;
      return true;
    }
  }
  return false;
}

using ListenFunction = bool (*)(SilentServer&);

class SilentDisplayTest : public testing::TestWithParam<ListenFunction> {
 protected:
  void SetUp() override { ASSERT_TRUE(GetParam()(server)) << "no free display number"; }

  RunResult Run(const std::vector<std::string>& options) {
    RunOptions run;
    run.env = {"DISPLAY=" + server.display};
    run.unset = {"WAYLAND_DISPLAY"};
    run.timeout_seconds = 30;
    std::vector<std::string> argv = {XB_VISTREL_BIN};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(Picture);
    return RunProgram(argv, run);
  }

  SilentServer server;
  TempDir dir;
};

TEST_P(SilentDisplayTest, AWindowIsRefusedAsWithNoDisplayServer) {
  const RunResult run = Run({"--display=window"});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Cannot start the window display: no display server could be reached at "
            "DISPLAY=" +
                server.display + "\n");
}

// Standard input is no terminal, so auto goes on to the headless front end.
TEST_P(SilentDisplayTest, AutoGoesOnWithoutTheWindow) {
  const RunResult run = Run({});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Freeing memory..."), std::string::npos) << run.out;
}

// Sent once the viewer has connected, while it waits for the answer.
TEST_P(SilentDisplayTest, CtrlCWhileWaitingEndsTheRun) {
  Child viewer;
  StartChild(viewer, {XB_VISTREL_BIN, "--display=window", Picture}, {"DISPLAY=" + server.display},
             dir.File("viewer.out"));
  pollfd connection{server.fd, POLLIN, 0};
  ASSERT_EQ(poll(&connection, 1, 20000), 1) << "the viewer never connected";
  const int accepted = accept(server.fd, nullptr, nullptr);
  kill(viewer.pid, SIGINT);
  EXPECT_EQ(WaitChild(viewer, 20), 255);
  if (accepted >= 0) close(accepted);
  EXPECT_NE(ReadTextFile(dir.File("viewer.out")).find("^C"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Servers, SilentDisplayTest,
                         testing::Values(ListenOnTcp, ListenOnLocalSocket),
                         [](const testing::TestParamInfo<ListenFunction>& kind) {
                           return std::string(kind.param == ListenOnTcp ? "Tcp" : "LocalSocket");
                         });

}  // namespace
