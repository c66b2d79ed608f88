# Shared compile settings for every target of the project.
add_library(cp_options INTERFACE)
target_compile_options(cp_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow
  # Definition structs are built with designated initialisers that name only what differs.
  -Wno-missing-field-initializers
  # Results must repeat across builds: no fused multiply-add contraction.
  -ffp-contract=off)
if(CP_WERROR)
  target_compile_options(cp_options INTERFACE -Werror)
endif()

# cp_add_module(<name> DEPS <libs...>): one engine or game module, its sources the
# .cpp files of the calling folder.
function(cp_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC cp_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE cp_options ${ARG_DEPS})
  endif()
endfunction()

# cp_add_gtest(<name> SOURCES ... LIBS ... [TIMEOUT s] [PROPERTIES name value ...]): a
# GoogleTest executable whose cases are registered one by one with CTest, each under a
# time-out and with any further test properties given.
function(cp_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE cp_options ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    PROPERTIES ${ARG_PROPERTIES}
               TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()
