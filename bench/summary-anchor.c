// SPDX-License-Identifier: GPL-3.0-or-later
// summary-anchor FILE: the plainest fast summary of a record file, the yardstick of
// zzc-summary. It maps the file and, in one pass over its bytes, reads each line's score, net
// coins and level as plain decimal integers and adds them up per level 1 to 6, then prints
// per level the rounded averages and the count. It knows none of the program's rules (no
// encodings, no other number forms, no failures): a line it cannot read ends the walk.

#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *number(const char *p, const char *end, long long *value)
{
    int negative = 0;
    long long v = 0;
    if (p < end && *p == '-') {
        negative = 1;
        ++p;
    }
    while (p < end && *p >= '0' && *p <= '9')
        v = v * 10 + (*p++ - '0');
    *value = negative ? -v : v;
    return p;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: summary-anchor FILE\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        perror(argv[1]);
        return 2;
    }
    const size_t size = (size_t)st.st_size;
    const char *begin = size ? mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0) : "";
    if (begin == MAP_FAILED) {
        perror(argv[1]);
        return 2;
    }
    const char *p = begin;
    const char *end = begin + size;
    double scores[7] = {0};
    double coins[7] = {0};
    long long plays[7] = {0};
    while (p < end) {
        long long score, coin, level;
        p = number(p, end, &score);
        if (p == end || *p++ != ',')
            break;
        p = number(p, end, &coin);
        if (p == end || *p++ != ',')
            break;
        p = number(p, end, &level);
        while (p < end && (*p == '\r' || *p == '\n'))
            ++p;
        if (level >= 1 && level <= 6) {
            scores[level] += (double)score;
            coins[level] += (double)coin;
            ++plays[level];
        }
    }
    for (int level = 1; level <= 6; ++level) {
        if (plays[level])
            printf("%d %.0f %.0f %lld\n", level, nearbyint(scores[level] / (double)plays[level]),
                   nearbyint(coins[level] / (double)plays[level]), plays[level]);
    }
    return 0;
}
