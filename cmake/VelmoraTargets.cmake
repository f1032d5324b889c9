# Helpers that give every folder of the layout the same shape: one library target built from
# the folder's sources, and one test program built from its tests/ folders.

find_package(GTest REQUIRED)
include(GoogleTest)

# velmora_folder_sources(<out-var> <folder>)
#
# Every .cpp below <folder>, walking down into sub-folders but not into one that holds its own
# CMakeLists.txt: that folder is a target of its own.
function(velmora_folder_sources out folder)
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true ${folder}/*)
  set(found "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry})
      if(NOT EXISTS ${entry}/CMakeLists.txt)
        velmora_folder_sources(below ${entry})
        list(APPEND found ${below})
      endif()
    elseif(entry MATCHES "\\.cpp$")
      list(APPEND found ${entry})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# velmora_skip_unfuzzed_sources(<sources>)
#
# A fuzz build compiles only the sources that the fuzz programs link: those that
# fuzz/unlinked-sources.txt lists (scripts/fuzz-sources.py writes it) stay in their targets as
# headers, so that the targets, their links and their settings are those of every build, and a
# source the list does not know is compiled. The test programs and the other programs of a fuzz
# build do not link; only the fuzz programs are built there.
function(velmora_skip_unfuzzed_sources sources)
  file(STRINGS ${PROJECT_SOURCE_DIR}/fuzz/unlinked-sources.txt unlinked REGEX "^[^#]")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
    if(path IN_LIST unlinked)
      set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY TRUE)
    endif()
  endforeach()
endfunction()

# velmora_library(<target> [DEPS <targets>...] [PRIVATE_DEPS <targets>...] [TEST_DEPS <targets>...])
#
# Builds <target> from every .cpp below the current folder except those in tests/ folders and
# those in sub-folders with their own CMakeLists.txt. Headers are included by their path from
# the repository root ("system/runtime/MainLoop.hpp").
# The .cpp files of every tests/ folder at any depth (Velmora/tests/, Velmora/Quiz/tests/) become
# the one test program <target>_tests, registered with CTest; TEST_DEPS are linked to the test
# program only (test servers, fakes).
function(velmora_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  velmora_folder_sources(all_sources ${CMAKE_CURRENT_SOURCE_DIR})
  set(sources "")
  set(test_sources "")
  foreach(source IN LISTS all_sources)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    if(relative MATCHES "(^|/)tests/")
      list(APPEND test_sources ${source})
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()

  if(VELMORA_FUZZ AND NOT VELMORA_FUZZ_EVERY_SOURCE)
    velmora_skip_unfuzzed_sources("${sources}")
  endif()

  if(sources)
    add_library(${target} STATIC ${sources})
    # a library none of whose sources a fuzz build compiles is still a C++ one
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()

  if(test_sources)
    velmora_test_program(${target}_tests ${test_sources} DEPS ${target} ${ARG_TEST_DEPS})
  endif()
endfunction()

# velmora_test_program(<name> <sources>... DEPS <targets>...)
#
# Every test program holds cmake/NoRequestLeavesTheMachine.cpp, so that no request of a
# test leaves the machine. Test programs build without optimisation in the optimised builds, while
# the libraries they test keep the release level: test units are about half of the compile time,
# and -O0 compiles them in about 40% less time than -O2 (-O1 saves only some 5%), while the tests
# run as fast.
function(velmora_test_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS}
    ${PROJECT_SOURCE_DIR}/cmake/NoRequestLeavesTheMachine.cpp)
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VELMORA_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
endfunction()

# velmora_add_subfolders(<glob patterns>...)
#
# Adds every folder the patterns match that holds a CMakeLists.txt. The link graph, not the
# order, decides what builds first.
function(velmora_add_subfolders)
  file(GLOB folders LIST_DIRECTORIES true ${ARGN})
  foreach(folder IN LISTS folders)
    if(EXISTS ${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()
