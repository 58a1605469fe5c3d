// SIGINT, SIGTERM and SIGHUP end icvconv the way they end any program, but
// first remove the temporary -o file, if one has a name at that moment.
#pragma once

namespace icvconv {

// Installs the handlers; once, at start.
void install_interrupt_handlers();

// The temporary file to remove, `name` in the folder `dir_fd`, until
// forget_temporary_file. Only one at a time.
void watch_temporary_file(int dir_fd, const char *name);
void forget_temporary_file();

}  // namespace icvconv
