// Waiting in tests for what another process or thread does.
#pragma once

#include <chrono>
#include <thread>

// Polls the condition every 10 ms until it holds or timeoutMs has passed.
template <typename Condition>
bool WaitUntil(Condition condition, unsigned long timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
