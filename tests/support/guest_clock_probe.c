/* Tells what a program's clocks say, for the test of tests/support/guest_faketime.c:
 * one line of time(), clock_gettime(CLOCK_REALTIME) (seconds, nanoseconds),
 * gettimeofday (seconds, microseconds) and clock_gettime(CLOCK_MONOTONIC)
 * (seconds), all as decimal integers. Given an argument, it waits 1.2 s of
 * real time (a wait that no faked clock shortens) and tells a second line.
 * Built for the tests alone. */
#include <stdio.h>
#include <sys/time.h>
#include <time.h>

/* Writes the line of what the clocks say now; returns whether all answered. */
static int tell_clocks(void) {
    struct timespec real, monotonic;
    struct timeval of_day;
    const time_t now = time(NULL);
    if (clock_gettime(CLOCK_REALTIME, &real) != 0 || gettimeofday(&of_day, NULL) != 0 ||
        clock_gettime(CLOCK_MONOTONIC, &monotonic) != 0)
        return 0;
    printf("%lld %lld %ld %lld %ld %lld\n", (long long)now, (long long)real.tv_sec, (long)real.tv_nsec,
           (long long)of_day.tv_sec, (long)of_day.tv_usec, (long long)monotonic.tv_sec);
    return 1;
}

int main(int argc, char** argv) {
    const struct timespec a_while = {1, 200000000};
    (void)argv;
    if (!tell_clocks()) return 1;
    if (argc > 1) {
        fflush(stdout);
        nanosleep(&a_while, NULL);
        if (!tell_clocks()) return 1;
    }
    return 0;
}
