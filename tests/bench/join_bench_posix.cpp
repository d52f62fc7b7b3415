// Natively, in a player's folder (cwd) whose RA/retroarch is the stand-in and whose
// zelv-listener listens on 127.0.0.1:8080:
//   join_bench_posix N   N times in turn: the time from sending a /join to the stand-in's
//                        record appearing, and from a bare posix_spawn of the stand-in (in
//                        RA, as kovrin starts it) to its record appearing
// Prints "join_median_ms join_p90_ms bare_median_ms bare_p90_ms missed". Both wait for the
// record the same way, through inotify.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Each join differs: the listener starts the same join only once within 5 s.
bool SendJoin(int run) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(8080);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::string request = "GET /join?game=Puzzle%20Game.gb&nickname=bench" + std::to_string(run) + " HTTP/1.1\r\n\r\n";
  const bool sent = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    send(s, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size());
  char buffer[512];
  while (sent && recv(s, buffer, sizeof buffer, 0) > 0) {
  }
  close(s);
  return sent;
}

bool StartStandin(pid_t& child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, "RA");
  char program[] = "./retroarch";  // found after the change of folder
  char argument[] = "--bench";
  char* argv[] = {program, argument, nullptr};
  const bool started = posix_spawn(&child, program, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

// The stand-in renames its finished record into RA: true once one came within 5 s.
bool WaitForRecord(int watch) {
  pollfd ready{watch, POLLIN, 0};
  if (poll(&ready, 1, 5000) <= 0) return false;
  alignas(inotify_event) char events[4096];
  return read(watch, events, sizeof events) > 0;
}

double Percentile(std::vector<double> times, size_t percent) {
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, times.size() * percent / 100)];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 50;
  const int watch = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(watch, "RA", IN_MOVED_TO);
  std::vector<double> join, bare;
  int missed = 0;
  for (int i = 0; i < runs; ++i) {
    for (const bool isJoin : {true, false}) {
      pid_t child = -1;
      const Clock::time_point start = Clock::now();
      const bool recorded = (isJoin ? SendJoin(i) : StartStandin(child)) && WaitForRecord(watch);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (child > 0) waitpid(child, nullptr, 0);  // the listener reaps its own
      if (recorded) {
        (isJoin ? join : bare).push_back(ms);
      } else {
        ++missed;
      }
      // Lets the processes of this run end (and be reaped) before the next starts.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (join.empty() || bare.empty()) return 1;
  std::printf("%.2f %.2f %.2f %.2f %d\n", Percentile(join, 50), Percentile(join, 90), Percentile(bare, 50),
              Percentile(bare, 90), missed);
  return 0;
}
