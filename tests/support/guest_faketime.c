/* The clock of a program that the tests run under qemu-user: a library that
 * the emulated program's own loader preloads (cmake/debian-cross.cmake sets
 * LD_PRELOAD for the guest alone), which answers the program's calls for the
 * time of day from the FAKETIME variable that the tests set, as
 * libfaketime does for a program of this machine. libfaketime itself cannot
 * do it there: the guest's loader cannot load a library of the host, and a
 * static qemu (Debian 13 and later) loads none either.
 *
 * FAKETIME takes the forms that the tests set, those that faketime(1) hands
 * on to libfaketime, each read once at start:
 *   +N or -N: N seconds later or earlier than the real time (faketime(1)
 *     turns a date it is given, "@S" or "YYYY-MM-DD hh:mm:ss", into that);
 *   +Ny or -Ny: N years of 365 days (what `faketime -f +40000y` passes);
 *   YYYY-MM-DD hh:mm:ss, a local time (TZ applies): what `faketime -f`
 *     passes, a time that stands still.
 * Only the real-time clock is shifted; every other clock (CLOCK_MONOTONIC,
 * say) tells what the C library tells.
 * Unset or empty, the real time is told. Any other value stops the program
 * at start with a message and status 125.
 *
 * It is built for the target with the tests of a cross build only; it is
 * never installed and never part of the program. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

typedef int clock_function(clockid_t, struct timespec*);

/* The C library's own clock_gettime: on a 32-bit processor whose time_t has
 * been widened to 64 bits (a long narrower than time_t) the 64-bit entry
 * point, which is what the definitions below stand for there too. */
static clock_function* real_clock_gettime;
/* What is added to the real time, in seconds; or, where the time stands
 * still, that time. */
static int64_t offset_seconds;
static bool stands_still;
static int64_t still_seconds;

/* Reads a relative FAKETIME ("+N", "-N", "+40000y": a sign, decimal digits
 * and an optional y) into *seconds; returns whether it is one that fits. */
static bool read_offset(const char* text, int64_t* seconds) {
    static const int64_t year_seconds = INT64_C(365) * 86400;
    char* unit;
    long long count;
    if (*text != '+' && *text != '-') return false;
    errno = 0;
    count = strtoll(text, &unit, 10);
    if (unit == text || errno != 0) return false;
    if (*unit == '\0') {
        *seconds = count;
        return true;
    }
    return unit[0] == 'y' && unit[1] == '\0' && !__builtin_mul_overflow((int64_t)count, year_seconds, seconds);
}

/* Reads a local time "YYYY-MM-DD hh:mm:ss" into *instant, seconds since
 * 1970; returns whether `text` is one. */
static bool read_local_time(const char* text, int64_t* instant) {
    struct tm local;
    int length = 0;
    memset(&local, 0, sizeof local);
    if (sscanf(text, "%d-%d-%d %d:%d:%d%n", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour,
               &local.tm_min, &local.tm_sec, &length) != 6 ||
        text[length] != '\0')
        return false;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    *instant = (int64_t)mktime(&local);
    return true;
}

/* Finds the C library's clock and reads FAKETIME, before the program starts. */
__attribute__((constructor)) static void start_clock(void) {
    const char* faked = getenv("FAKETIME");
    void* found = dlsym(RTLD_NEXT, sizeof(long) < sizeof(time_t) ? "__clock_gettime64" : "clock_gettime");
    if (found == NULL) {
        fprintf(stderr, "guest_faketime: no clock_gettime in the C library: %s\n", dlerror());
        _exit(125);
    }
    /* ISO C has no cast from an object's address to a function's. */
    memcpy(&real_clock_gettime, &found, sizeof found);
    if (faked == NULL || *faked == '\0' || read_offset(faked, &offset_seconds)) return;
    if (read_local_time(faked, &still_seconds)) {
        stands_still = true;
        return;
    }
    fprintf(stderr, "guest_faketime: cannot read FAKETIME=\"%s\"\n", faked);
    _exit(125);
}

int clock_gettime(clockid_t clock, struct timespec* now) {
    const int status = real_clock_gettime(clock, now);
    if (status != 0 || clock != CLOCK_REALTIME) return status;
    if (stands_still) {
        now->tv_sec = (time_t)still_seconds;
        now->tv_nsec = 0;
    } else {
        now->tv_sec += (time_t)offset_seconds;
    }
    return status;
}

time_t time(time_t* now) {
    struct timespec faked;
    clock_gettime(CLOCK_REALTIME, &faked);
    if (now != NULL) *now = faked.tv_sec;
    return faked.tv_sec;
}

int gettimeofday(struct timeval* restrict now, void* restrict zone) {
    struct timespec faked;
    const int status = clock_gettime(CLOCK_REALTIME, &faked);
    if (status == 0) {
        now->tv_sec = faked.tv_sec;
        now->tv_usec = (suseconds_t)(faked.tv_nsec / 1000);
    }
    /* The C library's answer for the obsolete zone: none. */
    if (zone != NULL) memset(zone, 0, sizeof(struct timezone));
    return status;
}
