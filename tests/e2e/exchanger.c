/* The attacker of the saving races group, run as "nobody": exchanges two
 * names in a directory it owns (renameat2 RENAME_EXCHANGE) as fast as the
 * kernel lets it, until it is stopped. With --fifo, the second name starts as
 * a FIFO and is made one again whenever neither name is one (a save's rename
 * replaced it by a regular file).
 *
 *   usage: exchanger [--fifo] DIRECTORY NAME OTHER
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int is_fifo(int dir, const char* name) {
  struct stat status;
  return fstatat(dir, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISFIFO(status.st_mode);
}

static void keep_a_fifo(int dir, const char* name, const char* other) {
  if (is_fifo(dir, name) || is_fifo(dir, other)) return;
  unlinkat(dir, other, 0);
  mkfifoat(dir, other, 0666);
}

int main(int argc, char** argv) {
  int fifo = argc > 1 && strcmp(argv[1], "--fifo") == 0;
  if (argc != 4 + fifo) {
    fprintf(stderr, "usage: exchanger [--fifo] DIRECTORY NAME OTHER\n");
    return 2;
  }
  const char* name = argv[2 + fifo];
  const char* other = argv[3 + fifo];
  int dir = open(argv[1 + fifo], O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    perror(argv[1 + fifo]);
    return 1;
  }
  for (unsigned long n = 0;; ++n) {
    if (fifo && n % 256 == 0) keep_a_fifo(dir, name, other);
    if (renameat2(dir, name, dir, other, RENAME_EXCHANGE) != 0 && !fifo) {
      perror("renameat2");
      return 1;
    }
  }
}
