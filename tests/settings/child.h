// Calls made in a forked child, as another user where a test needs one.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/errors.h"

namespace settings {

// What a call made in a child process raised.
struct ChildOutcome {
  bool ran = false;     // false: the child could not take the wanted identity
  std::string message;  // as ErrorOf
};

// Runs `call` in a forked child, after `prepare` has set the child up. With
// `unprivileged`, a child of root first becomes "nobody": root reads and writes
// files whatever their permission bits, so only an ordinary user meets them.
inline ChildOutcome RunInChild(const std::function<void()>& call, bool unprivileged,
                               const std::function<void()>& prepare = {}) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    bool ready = true;
    if (unprivileged && geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      const uid_t uid = nobody ? nobody->pw_uid : 65534;
      const gid_t gid = nobody ? nobody->pw_gid : 65534;
      ready = setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
    }
    std::string report = "-";
    if (ready) {
      if (prepare) prepare();
      report = "+" + ErrorOf(call);
    }
    [[maybe_unused]] const auto written = write(fds[1], report.data(), report.size());
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, std::size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (report.empty() || report[0] != '+') return {};
  return {true, report.substr(1)};
}

}  // namespace settings
