# Installs the build into a fresh prefix, then configures, builds and runs a
# project against it, the way a user of the package would. Run with cmake -P;
# arguments come as -D values:
#   BUILD_DIR, PREFIX, WORK_DIR, GENERATOR, CXX_COMPILER, BUILD_TYPE,
#   CXX_FLAGS, LINK_FLAGS
#   SOURCE_DIR  the project; or README: a Markdown file whose fenced code
#               blocks (```cpp, ```cmake) that start with a comment naming a
#               file ("// live_chart.cpp: ...", "# CMakeLists.txt") make up
#               the project, written out verbatim
#   RUN         programs of the built project to run, comma-separated, each
#               in WORK_DIR with the arguments that follow its name
#               (@PREFIX@ stands for PREFIX); a failing one fails the test
#   LIVE        programs that run until stopped (an event loop), comma-
#               separated: each must still be running after LIVE_SECONDS
#               (default 3), then it is stopped
#   PNG_FILES   files (relative to WORK_DIR) the programs must have written
#               as PNG images, comma-separated
#   PKG_CONFIG_SOURCE, PKG_CONFIG_MODULE  a source built with the compiler
#               and `pkg-config --cflags --libs <module>` alone, then run
cmake_policy(VERSION 3.25)

foreach(var BUILD_DIR PREFIX WORK_DIR GENERATOR CXX_COMPILER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunConsumer.cmake: ${var} not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}" "${WORK_DIR}")
# A user's programs find the installed libraries by their run paths alone.
unset(ENV{LD_LIBRARY_PATH})

if(DEFINED README)
  set(SOURCE_DIR "${WORK_DIR}-src")
  file(REMOVE_RECURSE "${SOURCE_DIR}")
  # One list element per line: the characters lists treat specially are
  # swapped for placeholders first and put back as each line is written.
  file(READ "${README}" text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(in_block OFF)
  set(file_name "")
  set(written "")
  foreach(line IN LISTS lines)
    if(NOT in_block)
      if(line MATCHES "^```(cpp|cmake)$")
        set(in_block ON)
        set(first ON)
        set(file_name "")
      endif()
      continue()
    endif()
    if(line MATCHES "^```$")
      set(in_block OFF)
      continue()
    endif()
    if(first)
      set(first OFF)
      # The first line names the file: "// name.cpp: ..." or "# CMakeLists.txt".
      if(line MATCHES "^(//|#) ([A-Za-z0-9_.]+\\.(cpp|txt))(:|$)")
        set(file_name "${CMAKE_MATCH_2}")
        if(file_name IN_LIST written)
          message(FATAL_ERROR "${README}: ${file_name} appears twice")
        endif()
        list(APPEND written "${file_name}")
        file(WRITE "${SOURCE_DIR}/${file_name}" "")
      endif()
    endif()
    if(file_name)
      string(REPLACE "<semicolon>" ";" line "${line}")
      string(REPLACE "<open>" "[" line "${line}")
      string(REPLACE "<close>" "]" line "${line}")
      file(APPEND "${SOURCE_DIR}/${file_name}" "${line}\n")
    endif()
  endforeach()
  if(NOT "CMakeLists.txt" IN_LIST written)
    message(FATAL_ERROR "${README}: no code block starting with '# CMakeLists.txt'")
  endif()
  message(STATUS "from ${README}: ${written}")
endif()
if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "RunConsumer.cmake: SOURCE_DIR or README must be set")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}"
  -G "${GENERATOR}"
  "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
  "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
  "-DCMAKE_PREFIX_PATH=${PREFIX}"
  # Only the fresh prefix may satisfy find_package(Lumetra).
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)

string(REPLACE "," ";" run_list "${RUN}")
foreach(entry IN LISTS run_list)
  separate_arguments(command UNIX_COMMAND "${entry}")
  list(POP_FRONT command program)
  list(TRANSFORM command REPLACE "@PREFIX@" "${PREFIX}")
  execute_process(COMMAND "${WORK_DIR}/${program}" ${command} WORKING_DIRECTORY "${WORK_DIR}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

if(NOT DEFINED LIVE_SECONDS)
  set(LIVE_SECONDS 3)
endif()
string(REPLACE "," ";" live_list "${LIVE}")
foreach(program IN LISTS live_list)
  execute_process(COMMAND "${WORK_DIR}/${program}" WORKING_DIRECTORY "${WORK_DIR}"
    TIMEOUT ${LIVE_SECONDS} RESULT_VARIABLE result)
  if(NOT result STREQUAL "Process terminated due to timeout")
    message(FATAL_ERROR "${program} ended within ${LIVE_SECONDS} s: ${result}")
  endif()
endforeach()

string(REPLACE "," ";" png_list "${PNG_FILES}")
foreach(png IN LISTS png_list)
  if(NOT EXISTS "${WORK_DIR}/${png}")
    message(FATAL_ERROR "${png} was not written")
  endif()
  file(READ "${WORK_DIR}/${png}" signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${png} is not a PNG image (starts with ${signature})")
  endif()
endforeach()

# The pkg-config file names the same library, headers and dependencies.
if(DEFINED PKG_CONFIG_SOURCE)
  find_program(PKG_CONFIG_EXECUTABLE pkg-config REQUIRED)
  include(GNUInstallDirs)
  set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  execute_process(COMMAND "${PKG_CONFIG_EXECUTABLE}" --cflags --libs "${PKG_CONFIG_MODULE}"
    OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  separate_arguments(extra_flags UNIX_COMMAND "${CXX_FLAGS}")
  set(program "${WORK_DIR}/pkg-config-${PKG_CONFIG_MODULE}")
  execute_process(COMMAND "${CXX_COMPILER}" -std=c++20 ${extra_flags} "${PKG_CONFIG_SOURCE}"
      -o "${program}" ${pc_flags}
    COMMAND_ERROR_IS_FATAL ANY)
  # As the README says: built without a run path, it needs the loader path.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${PREFIX}/${CMAKE_INSTALL_LIBDIR}"
      "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endif()
