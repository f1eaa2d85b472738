# Writes OUT, a header with the program's version and the build's git description, only when its
# content changes (so an unchanged checkout rebuilds nothing). Run at every build.
execute_process(COMMAND git describe --always --dirty --tags
                WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE description OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0 OR description STREQUAL "")
  set(description "no git description")
endif()
set(content "#pragma once\n#define VX_VERSION \"${VERSION}\"\n#define VX_GIT_DESCRIPTION \"${description}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL content)
  file(WRITE ${OUT} "${content}")
endif()
