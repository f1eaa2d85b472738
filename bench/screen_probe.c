/* Watches the middle of the X screen while a program runs, for bench/run_show.sh.
 *
 *   screen_probe first SECONDS PROGRAM ARGS...    starts the program and prints the milliseconds
 *                                                 until the middle of the screen is not black
 *   screen_probe changes SECONDS PROGRAM ARGS...  starts the program and prints, one a line, the
 *                                                 milliseconds at which the middle of the screen
 *                                                 changed (the first picture included) for SECONDS
 *
 * The program is ended with SIGTERM (then SIGKILL) before the probe ends. The screen is read
 * every millisecond or so: a 16 x 16 block around its centre. Standard error gets
 * "VX_PROBE start <tick>" at the program's start and "VX_PROBE seen <tick>" at each change, on
 * the program's millisecond clock (CLOCK_MONOTONIC, 32 bits), so the marks of its VX_START_LOG
 * trace line up with what the screen showed.
 */
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kBlock = 16, kChange = 40 };

static double NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

/* NowMs as the program's own tick: whole milliseconds, wrapping at 32 bits. */
static uint32_t Tick(double ms) {
    return (uint32_t)(uint64_t)ms;
}

/* The block's red, green and blue values, kBlock * kBlock * 3 of them. */
static int ReadBlock(Display* display, int* values) {
    Window root = DefaultRootWindow(display);
    int x = DisplayWidth(display, DefaultScreen(display)) / 2 - kBlock / 2;
    int y = DisplayHeight(display, DefaultScreen(display)) / 2 - kBlock / 2;
    XImage* image = XGetImage(display, root, x, y, kBlock, kBlock, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    for (int row = 0; row < kBlock; ++row) {
        for (int col = 0; col < kBlock; ++col) {
            unsigned long pixel = XGetPixel(image, col, row);
            int* v = values + (row * kBlock + col) * 3;
            v[0] = (int)((pixel >> 16) & 0xFF);
            v[1] = (int)((pixel >> 8) & 0xFF);
            v[2] = (int)(pixel & 0xFF);
        }
    }
    XDestroyImage(image);
    return 1;
}

/* Mean absolute difference of two blocks. */
static int Difference(const int* a, const int* b) {
    long sum = 0;
    for (int i = 0; i < kBlock * kBlock * 3; ++i) sum += labs((long)(a[i] - b[i]));
    return (int)(sum / (kBlock * kBlock * 3));
}

static void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

int main(int argc, char** argv) {
    if (argc < 4 || (strcmp(argv[1], "first") != 0 && strcmp(argv[1], "changes") != 0)) {
        fprintf(stderr, "usage: screen_probe first|changes SECONDS PROGRAM ARGS...\n");
        return 2;
    }
    int first = strcmp(argv[1], "first") == 0;
    double seconds = atof(argv[2]);
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "screen_probe: no display\n");
        return 2;
    }
    static int black[kBlock * kBlock * 3];
    static int last[kBlock * kBlock * 3];
    static int now[kBlock * kBlock * 3];
    memcpy(last, black, sizeof last);

    double start = NowMs();
    fprintf(stderr, "VX_PROBE start %u\n", Tick(start));
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[3], argv + 3);
        _exit(127);
    }
    int found = 0;
    while (NowMs() - start < seconds * 1000.0) {
        if (ReadBlock(display, now) && Difference(now, last) > kChange) {
            double seen = NowMs();
            printf("%.1f\n", seen - start);
            fflush(stdout);
            fprintf(stderr, "VX_PROBE seen %u\n", Tick(seen));
            memcpy(last, now, sizeof last);
            found = 1;
            if (first) break;
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            pid = -1;
            break;
        }
        usleep(1000);
    }
    if (pid > 0) Stop(pid);
    XCloseDisplay(display);
    if (!found) printf("none\n");
    return found ? 0 : 1;
}
