# Compile options shared by every target of the project.

# Warnings are errors in our own code; third-party headers come in as SYSTEM.
add_library(quorvadel_warnings INTERFACE)
target_compile_options(quorvadel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Werror)

add_library(quorvadel_sanitizers INTERFACE)
if(QUORVADEL_SANITIZE)
  target_compile_options(quorvadel_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quorvadel_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(QUORVADEL_TSAN)
  if(QUORVADEL_SANITIZE OR QUORVADEL_FUZZ)
    message(FATAL_ERROR "QUORVADEL_TSAN does not go with QUORVADEL_SANITIZE or QUORVADEL_FUZZ")
  endif()
  target_compile_options(quorvadel_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(quorvadel_sanitizers INTERFACE -fsanitize=thread)
endif()
if(QUORVADEL_FUZZ)
  # Libraries get coverage instrumentation; the fuzz executables add the driver.
  target_compile_options(quorvadel_sanitizers INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quorvadel_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# One line per library of ours: warnings, sanitizers, includes from the repository root.
function(quorvadel_configure_target target)
  target_link_libraries(${target} PRIVATE quorvadel_warnings)
  target_link_libraries(${target} PUBLIC quorvadel_sanitizers)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
endfunction()
