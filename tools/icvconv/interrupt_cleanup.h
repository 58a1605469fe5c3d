// The signals that end a program by default (SIGINT, SIGTERM, SIGHUP, but
// also SIGXFSZ, SIGALRM, SIGUSR1 and the others) end icvconv the way they
// end any program, but first remove the temporary -o file, if one has a
// name at that moment.
#pragma once

#include <csignal>

namespace icvconv {

// Installs the handlers; once, at start.
void install_interrupt_handlers();

// The temporary file to remove, `name` in the folder `dir_fd`, until
// forget_temporary_file. Only one at a time.
void watch_temporary_file(int dir_fd, const char *name);
void forget_temporary_file();

// Holds those signals back while it lives: a file made and recorded under
// it is never left unrecorded by a signal in between.
class interrupts_held {
  public:
    interrupts_held();
    ~interrupts_held();
    interrupts_held(const interrupts_held &) = delete;
    interrupts_held &operator=(const interrupts_held &) = delete;

  private:
    sigset_t old_;
};

}  // namespace icvconv
