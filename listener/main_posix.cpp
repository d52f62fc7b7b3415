// zelv-listener: turns join requests from web pages into launcher starts. It has no window:
// it serves until SIGTERM or SIGINT, and ends with 1 when it cannot listen.
#include "http_server.h"
#include "log.h"

int main() {
  WriteLog("ZelvListener starting");
  ListenOutcome listening;
  RunHttpServer(listening);
  WriteLog("ZelvListener exiting");
  return listening.Wait() ? 0 : 1;
}
