// The book and learning files as start-up and the exit handle them. The book
// reader and the learning file are not written yet: nothing is ever open.
#include "book/book.h"

void CloseBook() { BookLoaded = 0; }

void OpenLearnFile(const char *path) { (void)path; }

void CloseLearnFile() {}
