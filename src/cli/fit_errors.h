// The tool's commands run with their errors reported: every error a
// command can end in, as one line.
#pragma once

#include <cstdio>
#include <functional>


namespace velmora::cli {

// 128 + SIGINT, as a shell reports a process that SIGINT ended: the
// status of a fit stopped by SIGINT or SIGTERM (RunInterrupted).
inline constexpr int kInterruptedStatus = 130;

// Runs the command; returns 0, or 1 (kInterruptedStatus for an interrupted
// fit) after printing what went wrong to errors, after "NAME: ".
int runReportingErrors(const std::function<void()>& command, std::FILE* errors = stderr,
                       const char* name = "velmora");

}  // namespace velmora::cli
