/* The reference for the terminal benchmark: a small curses program that
   draws the same intro, and on the first key the same blue screen, then
   waits for a second key and ends. The blue screen's text comes from the
   command line, as the program under test showed it (its exception number
   and message are drawn at random): the cursor's row and column, then one
   argument per row. Row 8 holds the grey " Windows " banner, drawn here. */
#include <curses.h>
#include <stdlib.h>

enum { banner_row = 7, banner_column = 36 };

int main(int argc, char** argv) {
  initscr();
  raw();
  noecho();
  curs_set(0);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLACK);
  init_pair(2, COLOR_WHITE, COLOR_BLUE);
  init_pair(3, COLOR_BLUE, COLOR_WHITE);
  bkgd(COLOR_PAIR(1));
  attron(COLOR_PAIR(1));
  mvaddstr(0, 0, "Quibbletrap");
  mvaddstr(2, 0, "This program simulates a Windows fatal exception error.");
  mvaddstr(3, 0, "Run fullscreen, press any key and wait for the user of this computer to return.");
  mvaddstr(4, 0, "Then just watch the look on their face!");
  refresh();
  getch();

  bkgdset(COLOR_PAIR(2));
  erase();
  attrset(COLOR_PAIR(2) | A_BOLD);
  for (int row = 0; row + 3 < argc && row < LINES; ++row) {
    if (row != banner_row) mvaddstr(row, 0, argv[row + 3]);
  }
  attrset(COLOR_PAIR(3));
  mvaddstr(banner_row, banner_column, " Windows ");
  if (argc > 2) move(atoi(argv[1]), atoi(argv[2]));
  curs_set(1);
  refresh();
  getch();
  endwin();
  return 0;
}
