// Starts a program and times its window by the X server's events, not by
// looking for it: milliseconds from just before exec to the MapNotify of
// its window, and to the first DamageNotify after that map (its first frame
// reaching the window). Prints "MAP FIRST" and stops it; the program's own
// output goes nowhere.
//   xstart PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static pid_t child = 0;

static void give_up(int sig) {
    (void)sig;
    if (child > 0) kill(child, SIGTERM);
    _exit(1);
}

// A window gone before it could be watched is no error here.
static int ignore_error(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: xstart PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xstart: no display\n");
        return 1;
    }
    int damage_event, damage_error;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
        fprintf(stderr, "xstart: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_error);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    double t0 = now_ms();
    pid_t pid = child = fork();
    if (pid == 0) {
        // What it prints is not wanted here, only its window.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    signal(SIGALRM, give_up);
    alarm(20);  // a program that never maps or draws ends this run
    // SDL maps and drops a window of its own at start; the one timed is
    // the first to be drawn after its map.
    enum { kMost = 64 };
    Window mapped[kMost];
    double mapped_at[kMost];
    int count = 0;
    double map = -1, first = -1;
    while (first < 0) {
        XEvent e;
        XNextEvent(d, &e);
        double t = now_ms();
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            // Watched from its creation, so that no drawing is missed.
            XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (e.type == MapNotify && e.xmap.event == root && count < kMost) {
            mapped[count] = e.xmap.window;
            mapped_at[count++] = t - t0;
        } else if (e.type == damage_event + XDamageNotify) {
            XDamageNotifyEvent* n = (XDamageNotifyEvent*)&e;
            for (int i = 0; i < count; ++i) {
                if (mapped[i] == n->drawable) {
                    map = mapped_at[i];
                    first = t - t0;
                }
            }
            // Drawn before its map: asked again once it shows.
            if (first < 0) XDamageSubtract(d, n->damage, None, None);
        }
    }
    printf("%.1f %.1f\n", map, first);
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    return 0;
}
