// The book and position-learning calls of the search. No book reader or
// learning file exists yet: there is never a book move or a learning record,
// and results are not credited anywhere.
#include "book/book.h"

int BookLoaded = 0;

Move ChooseBookMove() { return 0; }

void LearnBookGame(int result) {
  (void)result;
  // The game counts as credited, as it would after a real update.
  BookLearningDone = 1;
}

void UpdateLearning() {}

void FindLearnRecord(int nhash1, int nhash2, int *depth, int *evaluation, int *move,
                     int *offset) {
  (void)nhash1;
  (void)nhash2;
  (void)depth;
  (void)evaluation;
  (void)move;
  *offset = 0;
}
