# SQLite: built here from a single-file source (sqlite3.c and sqlite3.h in the folder
# given; tools/windows-sqlite makes one from Debian's source package) when no SQLite
# for the target can be found. Without either the store is left out.
set(DRAVLIN_SQLITE_SOURCE "" CACHE PATH "Folder holding sqlite3.c and sqlite3.h")
if(DRAVLIN_SQLITE_SOURCE)
  enable_language(C)
  # A library of its own beside the programs, as Debian's is: the program and its module
  # of chart windows (chartwindows/) work on one connection through one SQLite.
  add_library(dravlin_sqlite3 SHARED ${DRAVLIN_SQLITE_SOURCE}/sqlite3.c)
  set_target_properties(dravlin_sqlite3 PROPERTIES OUTPUT_NAME sqlite3 PREFIX "")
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
