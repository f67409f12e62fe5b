# A 32-bit time_t ends on 19 January 2038: from then on time() fails and
# today's date cannot be read. Where time_t is 32 bits and the C library
# offers a 64-bit one (glibc 2.34 and later on every 32-bit processor, asked
# with _TIME_BITS=64, which needs 64-bit file offsets as well), the whole
# build, GoogleTest included, takes the 64-bit one.
include(CheckCXXSourceCompiles)

set(time_t_holds_64_bits "#include <ctime>\nstatic_assert(sizeof(std::time_t) >= 8);\nint main() {}\n")
check_cxx_source_compiles("${time_t_holds_64_bits}" AGECALC_TIME_T_IS_64_BITS)
if(NOT AGECALC_TIME_T_IS_64_BITS)
    set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
    check_cxx_source_compiles("${time_t_holds_64_bits}" AGECALC_TIME_T_IS_64_BITS_WHEN_ASKED)
    unset(CMAKE_REQUIRED_DEFINITIONS)
    if(AGECALC_TIME_T_IS_64_BITS_WHEN_ASKED)
        add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
    else()
        message(WARNING "time_t has 32 bits here: after 19 January 2038 agecalc cannot read today's date")
    endif()
endif()
