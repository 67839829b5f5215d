# Configures the project as tools/run does, with the test packages and the Qt modules nothing links
# made unfindable: the program must not need them.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
          -DTESSARY_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Svg=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6OpenGLWidgets=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring without the tests failed:\n${out}")
endif()
# The program is there to build; no test program is.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --target help OUTPUT_VARIABLE targets)
if(NOT targets MATCHES "(^|\n)tessary:")
  message(FATAL_ERROR "no tessary target:\n${targets}")
endif()
if(targets MATCHES "test_")
  message(FATAL_ERROR "test programs are configured without the tests")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
