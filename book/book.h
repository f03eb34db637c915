// Opening book and learning.
#ifndef QUILLRAND_BOOK_H
#define QUILLRAND_BOOK_H

#include "board/board.h"

// 1 when book learning has been applied in the current game.
extern int BookLearningDone;

// added by fe-input: the settings file opens the book it names at once.
void OpenBook(const char *path);

// added by search-driver: what the search asks of the book and of position
// learning. They answer "nothing" until the book reader lands.
// 1 while a book of a known version is open.
extern int BookLoaded;
// A book move of the current position (no promotion field), 0 when none.
Move ChooseBookMove();
// Credits the game to the book moves of the side to move: 1 won, 0 lost, 2 drawn.
void LearnBookGame(int result);
// Position learning after each engine move (the move is on the board).
void UpdateLearning();
// The learning record of the position keys; *offset 0 when there is none.
void FindLearnRecord(int nhash1, int nhash2, int *depth, int *evaluation, int *move,
                     int *offset);

// added by fe-commands: the files start-up opens and the exit closes. No book
// reader or learning file exists yet: these do nothing.
void CloseBook();
void OpenLearnFile(const char *path);
void CloseLearnFile();

#endif
