/* The floor for the key-H benchmark session: reads "h DAY MONTH YEAR" lines
 * until "q" and writes exactly the bytes agecalc writes to a pipe for them,
 * doing nothing else. Whatever agecalc costs beyond this is its own. */
#define _GNU_SOURCE
#include <stdio.h>

#define MENU                                                                              \
    "\n\n\n\n\n\n\n\n This Program Calculats User's Date of Birth by Their Selections.\n" \
    "\n Enter: A to see your age in completed years on the current day;\n"                \
    "        B to see your age in completed years & months on the current day;\n"         \
    "        C to see your age in years months & days on the current day;\n"              \
    "        D to see your age in days on the Current day;\n"                             \
    "        E to see your age in completed years on New Year's Eve's;\n"                 \
    "        F to see your age in completed years & months on New Year's Eve's;\n"        \
    "        G to see your age in years months & days on New Year's Eve's;\n"             \
    "        H to see your age in days on New Year's Eve's;\n"                            \
    "        I to see your day of Week that you was born;\n"                              \
    "        Q to quit.\n\n Enter choice:"
#define PROMPTS                                                                               \
    "\n\n Please enter your 'DAY' of birth\n then press 'ENTER' key: "                        \
    "\n\n Please enter your 'MONTH' of birth in range 1-12\n then press 'ENTER' key: \n"      \
    "\n\n Please enter your 'YEAR' of birth,last two digit only\n then press 'ENTER' key: \n" \
    "\n\n You are "
#define QUIT "\n\n\n Please press and hold 'Alt' buton\n then press 'F4' buton to exit..."

/* Writes a string literal, whose length is known when compiling. */
#define PUT(text) fwrite_unlocked(text, 1, sizeof(text) - 1, stdout)

/* Days since 1 January 1970 of a date of the civil calendar. */
static long days_from_civil(long y, long m, long d) {
    y -= m <= 2;
    const long era = y / 400, year_of_era = y - era * 400;
    const long day_of_year = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year - 719468;
}

/* The next number of the input, after the blanks and letters before it. */
static long next_number(void) {
    int c;
    long value = 0;
    while ((c = getchar_unlocked()) != EOF && (c < '0' || c > '9')) {
    }
    for (; c >= '0' && c <= '9'; c = getchar_unlocked()) value = value * 10 + (c - '0');
    return value;
}

int main(void) {
    static char buffer[1 << 16];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const long new_years_eve = days_from_civil(1997, 12, 31);
    PUT(MENU);
    for (int key; (key = getchar_unlocked()) == 'h';) {
        const long day = next_number(), month = next_number(), year = next_number();
        char digits[24], *end = digits + sizeof digits, *first = end;
        for (long n = new_years_eve - days_from_civil(1900 + year, month, day); first == end || n > 0; n /= 10) {
            *--first = (char)('0' + n % 10);
        }
        PUT(PROMPTS);
        fwrite_unlocked(first, 1, (size_t)(end - first), stdout);
        PUT(" day(s) old, on New Year Eve, 1997.\n" MENU);
    }
    PUT(QUIT);
    return 0;
}
