# Packs the Windows release zip from the files that cpack has staged in the
# folder CPACK_TEMPORARY_DIRECTORY, whose name is the zip's (run by cpack's
# External generator; see CMakeLists.txt). The zip is the same bytes
# wherever the same tree is packed: its entries come in the order of their
# names, their times are the release's (SOURCE_DATE_EPOCH, which
# release-date.cmake has set) and are written in UTC, whatever the packing
# machine's time zone.
cmake_path(GET CPACK_TEMPORARY_DIRECTORY PARENT_PATH staged)
cmake_path(GET CPACK_TEMPORARY_DIRECTORY FILENAME top)
# file(GLOB_RECURSE) lists in the order of the names.
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${staged} ${staged}/${top}/*)
set(zip ${staged}/${top}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${entries}
                WORKING_DIRECTORY ${staged}
                COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip})
