#include <cstdio>
#include <cstdlib>

#include "frontend/frontend.h"

void ExitProgram(int status) {
  fflush(stdout);
  exit(status);
}
