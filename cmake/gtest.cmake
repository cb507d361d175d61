# GoogleTest: Debian's for a native build; for a cross build, made from the sources
# Debian's libgtest-dev installs, for the target. A cross build lists each test program's
# cases when ctest runs (through the emulator), not while building.
if(CMAKE_CROSSCOMPILING)
  # GoogleTest from the sources Debian's libgtest-dev installs, built for the target.
  set(DRAVLIN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source folder")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${DRAVLIN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
else()
  find_package(GTest REQUIRED)
endif()
