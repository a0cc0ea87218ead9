// SPDX-License-Identifier: GPL-3.0-or-later
/* map-watch PROGRAM [ARG...]: starts the program and prints the milliseconds until its first
 * top-level window is mapped on the X display, then ends the program. Needs a display without
 * a window manager (Xvfb), where top-level windows are mapped straight onto the root. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: map-watch PROGRAM [ARG...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "map-watch: no display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    double mapped = -1;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            mapped = now_ms() - start;
            break;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    printf("%.1f\n", mapped);
    XCloseDisplay(display);
    return 0;
}
