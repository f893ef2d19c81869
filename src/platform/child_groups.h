// The process groups of the programs this process has started and not yet
// ended (Linux). A program kind runs in a group of its own, so the
// terminal's Ctrl-C reaches this process alone, which ends each child
// itself once its walk has stopped. A second Ctrl-C ends this process at
// once, before that clean-up: the signal handler then kills every group
// listed here first, so that a program stuck in a loop is not left behind.
#pragma once

#include <sys/types.h>

namespace velmora::platform {

// Lists the group; false when the list is full (the child is still ended
// on every other path).
bool RememberChildGroup(pid_t group);
// Called once the group has been killed, before its leader is reaped: a
// reaped leader's id may be given to a new process.
void ForgetChildGroup(pid_t group);
// SIGKILLs every listed group. Async-signal-safe: the signal handler calls it.
void KillChildGroups();

}  // namespace velmora::platform
