// Starting programs on POSIX: detached, as both programs start theirs, or for their output.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// Starts program with argv (argv[0] included) in a session of its own, so that it outlives
// the terminal, service or process group it was started from; with no descriptor beyond the
// three standard ones, ours or any that whoever started us left open; with signals as a
// fresh program has them, since ignored signals and the signal mask pass through exec; and
// in workingFolder, or in ours when that is empty. 0 and the child's pid, or the error (of
// the exec too: glibc reports it here).
int SpawnDetached(const std::string& program, const std::vector<std::string>& argv,
                  const std::string& workingFolder, pid_t& child);

// Runs argv[0], found on PATH, with argv and no input, and gives what it wrote to its
// standard output (at most 64 KiB) when it exits with 0 within timeoutMs; nothing when it
// cannot start, fails or takes longer (it is then killed). Waits for it either way.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv, int timeoutMs);
