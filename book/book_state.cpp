#include "book/book.h"

int BookLearningDone = 1;

// added by fe-input: stands in for the book reader until it lands (no book is
// opened; start-up and the settings file only need the call).
void OpenBook(const char *path) { (void)path; }
