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

# Adds every sub-folder of the current folder that has a CMakeLists.txt. Each child returns early
# when the targets it needs are not part of this build (see TESSARY_ONLY and TESSARY_GUI).
function(tessary_add_child_folders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      if(NOT child STREQUAL "common")
        add_subdirectory(${child})
      endif()
    endif()
  endforeach()
endfunction()

# True when every named target exists in this build.
function(tessary_have_targets out)
  foreach(t IN LISTS ARGN)
    if(NOT TARGET ${t})
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# tessary_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [QT])
# One gtest executable; cases are discovered when ctest runs, with the offscreen platform set.
# QT: the test main creates a QApplication first (widgets, pixmaps, fonts).
function(tessary_add_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tessary_testmain_qt GTest::gtest)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tessary_testmain GTest::gtest)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    TESSARY_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/../shared/samples"
    TESSARY_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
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

# Links a program library (app, browser, viewer) to every library below it that this build has.
function(tessary_link_lower_layers target)
  foreach(lib tessary_util tessary_util_qt tessary_kit_base tessary_kit_ge tessary_kit_db tessary_kit_dxf
              tessary_kit_dwg tessary_kit_text tessary_kit_gs tessary_kit_plot tessary_kit_services
              tessary_plotstyle tessary_imaging tessary_res tessary_uikit tessary_fw
              tessary_plotstyle_editor)
    if(TARGET ${lib})
      target_link_libraries(${target} PUBLIC ${lib})
    endif()
  endforeach()
endfunction()
