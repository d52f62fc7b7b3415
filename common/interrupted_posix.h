// System calls that a signal interrupted (EINTR) made again, and writes carried through to
// the last byte, as every POSIX file of both programs needs them. The calls are passed in,
// so that each file's test seams stay its own.
#pragma once

#include <errno.h>
#include <unistd.h>

#include <string_view>

template <typename Call>
auto RetryingOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// Writes all of bytes through write, short writes and interruptions included; false at the
// first error (errno tells which) or a write that took nothing.
inline bool WriteAll(int file, std::string_view bytes, decltype(&::write) write) {
  while (!bytes.empty()) {
    const ssize_t put = RetryingOnInterrupt([&] { return write(file, bytes.data(), bytes.size()); });
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}
