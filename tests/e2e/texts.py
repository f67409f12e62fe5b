"""The program's fixed texts, for the end-to-end scripts.

They are written out here by hand rather than taken from the program, so
that a changed character in one of them fails a test; tests/support/texts.h
holds the same texts for the C++ tests. Texts are bytes, as the program
writes them; what a screen shows of them is lines of text (screen_lines).
"""

# The menu and what the menu writes.
MENU = (b"\n\n\n\n\n\n\n\n"
        b" This Program Calculats User's Date of Birth by Their Selections.\n"
        b"\n Enter: A to see your age in completed years on the current day;\n"
        b"        B to see your age in completed years & months on the current day;\n"
        b"        C to see your age in years months & days on the current day;\n"
        b"        D to see your age in days on the Current day;\n"
        b"        E to see your age in completed years on New Year's Eve's;\n"
        b"        F to see your age in completed years & months on New Year's Eve's;\n"
        b"        G to see your age in years months & days on New Year's Eve's;\n"
        b"        H to see your age in days on New Year's Eve's;\n"
        b"        I to see your day of Week that you was born;\n"
        b"        Q to quit.\n"
        b"\n Enter choice:")
WRONG_CHOICE = b"\n\n Chois; A, B, C, D, E, F, G, H, I or Q only, please"
QUIT = b"\n\n\n Please press and hold 'Alt' buton\n then press 'F4' buton to exit..."
MENU_END = MENU[MENU.rindex(b"\n"):]  # where the menu waits for a choice

# The birth-date dialogue's prompts and messages.
DAY_PROMPT = b"\n\n Please enter your 'DAY' of birth\n then press 'ENTER' key: "
MONTH_PROMPT = b"\n\n Please enter your 'MONTH' of birth in range 1-12\n then press 'ENTER' key: "
YEAR_PROMPT = b"\n\n Please enter your 'YEAR' of birth,last two digit only\n then press 'ENTER' key: "
YEAR_RANGE = b"\n YEAR must be two digit in range 00-"  # then the bound
AFTER_TODAY = b"\n Date of birth must not be after today"


# The result lines of the keys that the scripts use, for their figures.
def years_today_line(years):
    return b"\n\n   You are now %d years old.\n" % years


def years_months_and_days_today_line(days, months, years):
    return b"\n\n\n You are %d day(s), %d month(s) and %d year(s) old.\n" % (days, months, years)


def days_today_line(days):
    return b"\n\n You are %d day(s) old.\n" % days


def years_on_eve_line(years):
    return b"\n\n\nYou will be %d years old, on New Year's Eve's, 1997.\n" % years


def days_on_eve_line(days):
    return b"\n\n You are %d day(s) old, on New Year Eve, 1997.\n" % days


def weekday_line(date):
    """`date` is the weekday's name, the day as typed, the month's name and the year."""
    return b"\n\n\n You bone on " + date + b"\n"


# The command line's answers: the help on each system, and the refusal of
# an argument, shown as `shown` (a str, as typed).
HELP_START = (b"Usage: agecalc [OPTION]\n"
              b"Tells you your age from your date of birth. A menu offers nine calculations:\n"
              b"your age in years, in years and months, in years, months and days, and in\n"
              b"days, today or on New Year's Eve 1997, and the weekday you were born on.\n"
              b"It asks for your date of birth, or the parts of it that a calculation needs,\n"
              b"the year as its years after 1900 (60 for 1960, 105 for 2005).\n"
              b"\n")
HELP_ON_POSIX = HELP_START + (b"  -h, --help     show this help and exit\n"
                              b"      --version  show the version and exit\n"
                              b"      --         end the options (no argument may follow)\n"
                              b"\n"
                              b"With no option the menu starts; Q quits.\n"
                              b"The manual page agecalc(1) has the rest.\n")
HELP_ON_WINDOWS = HELP_START + (b"  -h, --help, -?, /?, /h, /help  show this help and exit\n"
                                b"      --version                  show the version and exit\n"
                                b"      --                         end the options (no argument may follow)\n"
                                b"\n"
                                b"With no option the menu starts; Q quits.\n"
                                b"README.txt, beside agecalc.exe, has the rest.\n")


def program_line(text):
    """A line of the program's own on the standard error: "agecalc: ", `text` (bytes) and a line end."""
    return b"agecalc: " + text + b"\n"


# What a refused argument, shown as `shown` (a text), is told with: one that
# is no option, and one after an option.
def refusal(why, shown):
    return program_line(f"{why} '{shown}'".encode()) + b"Try 'agecalc --help' for more information.\n"


def unrecognized_argument(shown):
    return refusal("unrecognized argument", shown)


def extra_argument(shown):
    return refusal("extra argument", shown)


# The lines that tell of a failure that ended the session, for the system's `reason` (bytes).
def write_error(reason):
    return program_line(b"write error: " + reason)


def read_error(reason):
    return program_line(b"read error: " + reason)


def unreadable_clock(reason):
    return program_line(b"cannot read the clock: " + reason)


OUT_OF_MEMORY = program_line(b"out of memory")


def clock_before_1900(date):
    """For a clock whose date, shown as `date` (bytes), is before 1900."""
    return program_line(b"cannot use the clock: its date " + date + b" is before 1900")


def screen_lines(text):
    """The lines that `text` fills on a screen, each without the blanks at its end."""
    return [line.rstrip() for line in text.decode().split("\n")]


# The menu's fourteen lines below its eight line ends, the last of which is
# where the cursor waits; the wrong-choice message's line; and the quit
# text's two lines.
MENU_LINES = screen_lines(MENU)[8:]
WRONG_LINE = screen_lines(WRONG_CHOICE)[-1]
QUIT_LINES = screen_lines(QUIT)[3:]
