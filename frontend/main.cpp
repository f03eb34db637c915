// The program: start-up, then one command line after the other.
#include <csignal>

#include "frontend/frontend.h"

int main() {
  // xboard interrupts the engine after each move, and a closed interface
  // must end the program through the end of its input, not a signal.
  signal(SIGINT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  StartUp();
  CommandLoop();
}
