# The build of the layers that need no Qt: calc, the command line (dravlin-calc) and
# the store, with their tests. Used for Windows (cmake/mingw-w64-x86_64.cmake) where
# no Qt for Windows is at hand (tools/windows-qt makes one).

# Each program carries the C and C++ runtimes, so it runs with no DLL beside it.
if(MINGW)
  add_link_options(-static)
endif()

include(cmake/sqlite.cmake)

add_subdirectory(calc)
add_subdirectory(cli)
if(TARGET SQLite::SQLite3)
  add_subdirectory(store)
else()
  message(STATUS "No SQLite for this target: the store and its tests are left out")
endif()

if(DRAVLIN_TESTS)
  enable_testing()
  include(cmake/gtest.cmake)
  include(GoogleTest)
  add_subdirectory(tests/calc)
  if(TARGET store)
    add_subdirectory(tests/store)
  endif()
endif()
