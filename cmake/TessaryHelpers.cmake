# Shared helpers for the folders' CMakeLists.

# selected is TRUE when TESSARY_ONLY is empty or names the folder (tests/fuzz/bench always follow).
function(tessary_folder_selected dir out)
  if(NOT TESSARY_ONLY OR dir IN_LIST TESSARY_ONLY OR dir STREQUAL "tests" OR dir STREQUAL "fuzz"
     OR dir STREQUAL "bench")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# True when every named target exists in this build. In a whole build every target exists, so a
# missing one is a mistake in the lists and stops the configure; the sanitizer builds (TESSARY_SUBSET)
# leave out parts on purpose and skip what needs them.
function(tessary_have_targets out)
  foreach(t IN LISTS ARGN)
    if(NOT TARGET ${t})
      if(NOT TESSARY_SUBSET)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: target ${t} is not defined before this folder")
      endif()
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# tessary_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [QT])
# One gtest executable, run with the offscreen platform set. With TESSARY_TEST_EACH_CASE its cases
# are discovered when ctest runs and each runs in its own process; without it the program runs once,
# which saves a process start (and a QApplication) per case.
# QT: the test main creates a QApplication first (widgets, pixmaps, fonts).
function(tessary_add_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tessary_testmain_qt GTest::gtest)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tessary_testmain GTest::gtest)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    TESSARY_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/../shared/samples"
    TESSARY_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" ${T_ENV})
  tessary_register_test(${T_NAME} "" "${environment}" "${T_LABELS}")
endfunction()

# tessary_add_test_run(TARGET target NAME name ENV ...): one more run of a test binary under another
# environment (a screen scale, say).
function(tessary_add_test_run)
  cmake_parse_arguments(T "" "TARGET;NAME" "ENV;LABELS" ${ARGN})
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" ${T_ENV})
  tessary_register_test(${T_TARGET} "${T_NAME}" "${environment}" "${T_LABELS}")
endfunction()

# Registers the binary's cases with CTest; run: the name of this run (empty for the binary's own).
function(tessary_register_test target run environment labels)
  if(TESSARY_TEST_EACH_CASE)
    set(suffix)
    if(run)
      set(suffix TEST_SUFFIX ".${run}")
    endif()
    gtest_discover_tests(${target} ${suffix}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "${environment}" LABELS "${labels}"
      DISCOVERY_TIMEOUT 60)
  else()
    if(NOT run)
      set(run ${target})
    endif()
    add_test(NAME ${run} COMMAND ${target})
    set_tests_properties(${run} PROPERTIES ENVIRONMENT "${environment}" LABELS "${labels}")
  endif()
endfunction()

# tessary_add_fuzzer(NAME name SOURCES ... LIBS ...): a libFuzzer target, only with TESSARY_FUZZ.
function(tessary_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TESSARY_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
endfunction()


# Sources are listed by hand in each folder. In a whole build, every .cpp and every folder with a
# CMakeLists.txt must belong to the build, so that a new file is never silently left out of a list.
function(tessary_check_listed_sources)
  if(TESSARY_SUBSET)
    return()
  endif()
  set(dirs ${CMAKE_SOURCE_DIR})
  set(added)
  set(unlisted)
  while(dirs)
    list(POP_FRONT dirs dir)
    list(APPEND added ${dir})
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${children})
    if(dir STREQUAL CMAKE_SOURCE_DIR)
      continue()
    endif()
    # What this folder's targets compile, as absolute paths; a folder without targets in this build
    # (the fuzz targets outside the fuzz build) is not checked.
    set(listed)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    if(NOT targets)
      continue()
    endif()
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(sources ${t} SOURCES)
      foreach(src IN LISTS sources)
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE)
        list(APPEND listed ${src})
      endforeach()
    endforeach()
    # The folder's .cpp files, down to the sub-folders that have their own CMakeLists.txt.
    file(GLOB_RECURSE found LIST_DIRECTORIES false ${dir}/*.cpp)
    foreach(file IN LISTS found)
      cmake_path(GET file PARENT_PATH parent)
      set(owner ${parent})
      while(NOT owner STREQUAL dir AND NOT EXISTS ${owner}/CMakeLists.txt)
        cmake_path(GET owner PARENT_PATH owner)
      endwhile()
      if(owner STREQUAL dir AND NOT file IN_LIST listed)
        list(APPEND unlisted ${file})
      endif()
    endforeach()
  endwhile()
  foreach(top IN LISTS TESSARY_FOLDERS)
    file(GLOB_RECURSE lists ${CMAKE_SOURCE_DIR}/${top}/CMakeLists.txt)
    foreach(l IN LISTS lists)
      cmake_path(GET l PARENT_PATH d)
      if(NOT d IN_LIST added)
        list(APPEND unlisted ${d}/)
      endif()
    endforeach()
  endforeach()
  if(unlisted)
    list(JOIN unlisted "\n  " text)
    message(FATAL_ERROR "Not part of any target or folder list; add them to their CMakeLists.txt:\n  ${text}")
  endif()
endfunction()
