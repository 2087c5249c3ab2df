/* The floor for the terminal benchmark: a program that does no work at all.
   It shows the intro bytes given in one file, and on the first key writes
   the bytes of a second file (the answer the program under test gave) at
   once, then waits for a second key and ends. Its key to screen is the
   machine's part alone: waking the kernel worker that moves the key, waking
   this program, and moving its bytes back. No program that draws the same
   screen answers sooner. */
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

static char* load(const char* path, size_t* size) {
  FILE* file = fopen(path, "rb");
  if (!file) exit(2);
  static char bytes[2][1 << 16];
  static int used = 0;
  char* into = bytes[used++];
  *size = fread(into, 1, sizeof bytes[0], file);
  fclose(file);
  return into;
}

static int write_all(const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(1, bytes, size);
    if (n <= 0) return -1;
    bytes += n;
    size -= (size_t)n;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  size_t intro_size = 0, answer_size = 0;
  const char* intro = load(argv[1], &intro_size);
  const char* answer = load(argv[2], &answer_size);
  struct termios mode;
  tcgetattr(0, &mode);
  cfmakeraw(&mode);
  tcsetattr(0, TCSANOW, &mode);
  char key = 0;
  if (write_all(intro, intro_size) < 0 || read(0, &key, 1) != 1) return 1;
  if (write_all(answer, answer_size) < 0 || read(0, &key, 1) != 1) return 1;
  return 0;
}
