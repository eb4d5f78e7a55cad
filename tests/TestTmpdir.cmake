# The test run's $TMPDIR: STEP=clear empties FOLDER before the tests; STEP=check fails, naming
# them, when the tests left files or folders in it.
if(STEP STREQUAL "clear")
  file(REMOVE_RECURSE ${FOLDER})
  file(MAKE_DIRECTORY ${FOLDER})
else()
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE ${FOLDER} ${FOLDER}/*)
  if(left)
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "The tests left these in ${FOLDER}:\n  ${names}")
  endif()
endif()
