#include <cstdio>
#include <unistd.h>

#include "frontend/frontend.h"

int main() {
  InitializeTables();
  // Until the command interpreter exists the program only drains its input.
  char buffer[4096];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  ExitProgram(0);
}
