# Read by cpack before it stages the Windows release (CPACK_PROJECT_CONFIG_FILE,
# see CMakeLists.txt): every time that the release's files carry is the
# release's date (CPACK_AGECALC_RELEASE_DATE, the date of debian/changelog's
# top entry), never the time of a build. It is handed on as SOURCE_DATE_EPOCH,
# which binutils' strip writes into agecalc.exe as its link time stamp and
# cmake's archiver gives every time of every zip entry (modified, accessed,
# changed).

# Sets OUT to the seconds since 1970 of an RFC 2822 date such as
# "Wed, 23 Dec 2026 12:00:00 +0000" (as in debian/changelog); fails on
# anything else.
function(seconds_since_1970 date out)
    if(NOT date MATCHES "([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
        message(FATAL_ERROR "not a date of the form 'Wed, 23 Dec 2026 12:00:00 +0000': '${date}'")
    endif()
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    # Days since 1970 of the civil date, counting years from March so that
    # the leap day ends each one ((11 - month) / 10 is 1 for January and
    # February, 0 for the rest).
    math(EXPR year "${CMAKE_MATCH_3} - (11 - ${month}) / 10")
    math(EXPR day_of_year "(153 * ((${month} + 10) % 12) + 2) / 5 + ${CMAKE_MATCH_1} - 1")
    math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${day_of_year} - 719468")
    math(EXPR seconds "${days} * 86400 + ${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}
                       - ${CMAKE_MATCH_7}1 * (${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
    set(${out} ${seconds} PARENT_SCOPE)
endfunction()

seconds_since_1970("${CPACK_AGECALC_RELEASE_DATE}" release_time)
set(ENV{SOURCE_DATE_EPOCH} ${release_time})
