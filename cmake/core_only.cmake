# The build of the layers that need no Qt: calc, the command line (dravlin-calc) and
# the store, with their tests. Used for Windows (cmake/mingw-w64-x86_64.cmake) where
# no Qt for Windows is at hand (tools/windows-qt makes one).

# Each program carries the C and C++ runtimes, so it runs with no DLL beside it.
if(MINGW)
  add_link_options(-static)
endif()

# SQLite: built here from a single-file source (sqlite3.c and sqlite3.h in the folder
# given; tools/windows-sqlite makes one from Debian's source package) when no SQLite
# for the target can be found. Without either the store is left out.
set(DRAVLIN_SQLITE_SOURCE "" CACHE PATH "Folder holding sqlite3.c and sqlite3.h")
if(DRAVLIN_SQLITE_SOURCE)
  enable_language(C)
  add_library(dravlin_sqlite3 STATIC ${DRAVLIN_SQLITE_SOURCE}/sqlite3.c)
  target_include_directories(dravlin_sqlite3 SYSTEM PUBLIC ${DRAVLIN_SQLITE_SOURCE})
  # The options of Debian's own build that change what SQL does, so the store meets
  # the same SQLite on both systems.
  target_compile_definitions(dravlin_sqlite3 PRIVATE
    SQLITE_THREADSAFE=1 SQLITE_SECURE_DELETE SQLITE_USE_URI=1
    SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_ALLOW_ROWID_IN_VIEW
    SQLITE_MAX_SCHEMA_RETRY=25 SQLITE_MAX_VARIABLE_NUMBER=250000
    SQLITE_OMIT_LOOKASIDE=1 SQLITE_ENABLE_COLUMN_METADATA)
  # Not our code: its warnings are not ours to mend.
  target_compile_options(dravlin_sqlite3 PRIVATE -w)
  add_library(SQLite::SQLite3 ALIAS dravlin_sqlite3)
else()
  find_package(SQLite3)
endif()

add_subdirectory(calc)
add_subdirectory(cli)
if(TARGET SQLite::SQLite3)
  add_subdirectory(store)
else()
  message(STATUS "No SQLite for this target: the store and its tests are left out")
endif()

if(DRAVLIN_TESTS)
  enable_testing()
  if(CMAKE_CROSSCOMPILING)
    # GoogleTest from the sources Debian's libgtest-dev installs, built for the target.
    set(DRAVLIN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source folder")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${DRAVLIN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    target_compile_options(gtest PRIVATE -w)
    target_compile_options(gtest_main PRIVATE -w)
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
  add_subdirectory(tests/calc)
  if(TARGET store)
    add_subdirectory(tests/store)
  endif()
endif()
