// The guard every test uses with a call seam (the Set*CallsForTesting setters).
#pragma once

// Puts a seam's calls in place for one scope and the previous ones back after it, even
// when an assertion ends the test early:
//   const CallsGuard fake(SetLogFileCallsForTesting, {.lockFile = &LockFileExNotSupported});
template <typename Calls>
class CallsGuard {
 public:
  CallsGuard(Calls (*set)(const Calls&), const Calls& calls) : set_(set), previous_(set(calls)) {}
  ~CallsGuard() { set_(previous_); }
  CallsGuard(const CallsGuard&) = delete;
  CallsGuard& operator=(const CallsGuard&) = delete;

 private:
  Calls (*set_)(const Calls&);
  Calls previous_;
};
