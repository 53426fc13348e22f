// xsession_internal.h -- what the harness's files share among themselves and show no user
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "xsession.h"

namespace xsession {

// Polling interval while waiting for a window or an exit, seconds.
constexpr double kPollSeconds = 0.01;
// The game draws as fast as it can, natively or in a browser. While a case waits on
// the harness, or beside the builds and other cases of a small machine, the frames it draws
// meanwhile would take the processors that the rest waits for; at this niceness they take
// what is spare.
constexpr int kGameNiceness = 10;

// The start of a command that runs the rest at kGameNiceness.
std::vector<std::string> niced();

// Seconds on a steady clock.
double nowSeconds();
// Whether the process has ended, leaving its exit status to be collected.
bool processEnded(pid_t pid);
// Waits at most `seconds` for the child to end and collects it, its waitpid status in `status`;
// false when it had not ended by then, and was killed.
bool reapWithin(pid_t pid, double seconds, int* status = nullptr);
// Ends the server's Windows session, if one was started, and removes its prefix.
void endWineSession(XServer& server);
// Fails the harness call `what` if the server reported an error for it.
void checkX(const XClient& client, const std::string& what);
// Whether the window carries the property, of any type.
bool hasProperty(Display* x, Window window, Atom property);

}  // namespace xsession
