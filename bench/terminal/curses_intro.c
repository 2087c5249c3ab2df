/* The reference for the terminal benchmark: a small curses program that
   draws the same intro screen, waits for a key and ends. */
#include <curses.h>

int main(void) {
  initscr();
  raw();
  noecho();
  curs_set(0);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLACK);
  bkgd(COLOR_PAIR(1));
  attron(COLOR_PAIR(1));
  mvaddstr(0, 0, "Quibbletrap");
  mvaddstr(2, 0, "This program simulates a Windows fatal exception error.");
  mvaddstr(3, 0, "Run fullscreen, press any key and wait for the user of this computer to return.");
  mvaddstr(4, 0, "Then just watch the look on their face!");
  refresh();
  getch();
  endwin();
  return 0;
}
