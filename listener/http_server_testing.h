// Test-only: the socket calls of the server, so that tests can make them fail the way the
// platform can and a normal run does not. Production code never uses this header.
#pragma once

#ifdef _WIN32
#include <winsock2.h>

struct ListenCalls {
  decltype(&::bind) bind = &::bind;
};
#else
#include <sys/socket.h>

struct ListenCalls {
  decltype(&::bind) bind = &::bind;
  decltype(&::accept4) accept = &::accept4;
  decltype(&::recv) recv = &::recv;
  decltype(&::send) send = &::send;
};
#endif

// Puts calls in place and returns the ones in use before.
ListenCalls SetListenCallsForTesting(const ListenCalls& calls);
