# Writes the build-info header (version and commit) at every build; the file
# changes, and Version.cpp is compiled again, only when the commit does.
# Inputs: SOURCE_DIR, OUTPUT, VERSION.
set(QUORVANE_VERSION "${VERSION}")
set(QUORVANE_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=7 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0)
    set(QUORVANE_COMMIT "${commit}")
  endif()
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/BuildInfo.h.in" "${OUTPUT}" @ONLY)
