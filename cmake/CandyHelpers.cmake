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
# .cpp files of the calling folder, plus those of its front end's own subfolder: desktop/
# for the native build, page/ for the browser's. Both see the folder's private headers.
function(cp_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  if(EMSCRIPTEN)
    set(front_end page)
  else()
    set(front_end desktop)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/${front_end}/*.cpp")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC cp_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    # The page's JavaScript beside its C++: each page/*.js is a library for the linker.
    file(GLOB js_libs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${front_end}/*.js")
    foreach(js ${js_libs})
      target_link_options(${name} INTERFACE "SHELL:--js-library ${js}")
      # For the page's executable to relink when one changes.
      set_property(GLOBAL APPEND PROPERTY CP_PAGE_JS_LIBRARIES "${js}")
    endforeach()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE cp_options ${ARG_DEPS})
  endif()
endfunction()

# The labels of a test module's tests: its area and module ("platform_store_tests":
# platform, store); "app_tests": app.
function(cp_module_labels name out)
  string(REGEX REPLACE "_tests$" "" module "${name}")
  string(REPLACE "_" ";" labels "${module}")
  set(${out} "${labels}" PARENT_SCOPE)
endfunction()

# cp_add_gtest(<name> SOURCES ... LIBS ... [TIMEOUT s] [SLOW filter] [PROPERTIES name value ...]):
# a GoogleTest executable whose cases are registered one by one with CTest, each under a
# time-out and with any further (single-valued) test properties given. Each case is
# labelled with its area and module and "quick", or "slow" when the gtest filter SLOW
# matches it ("*": all of them): `ctest -L quick` is the short run, `-L slow` the rest.
function(cp_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SLOW" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE cp_options ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_SLOW STREQUAL "*")
    set(kinds slow)
    set(filter_slow "")
  elseif(ARG_SLOW)
    set(kinds quick slow)
    set(filter_quick TEST_FILTER "-${ARG_SLOW}")
    set(filter_slow TEST_FILTER "${ARG_SLOW}")
  else()
    set(kinds quick)
    set(filter_quick "")
  endif()
  cp_module_labels(${name} labels)
  foreach(kind IN LISTS kinds)
    gtest_discover_tests(${name} ${filter_${kind}} TEST_LIST ${name}_${kind}
      PROPERTIES ${ARG_PROPERTIES} TIMEOUT ${ARG_TIMEOUT} DISCOVERY_TIMEOUT 60)
    # The discovery script passes no list-valued property through, so the labels and the
    # environment are set by a file CTest reads after the discovered cases, on their list.
    set(props "${CMAKE_CURRENT_BINARY_DIR}/${name}_${kind}_properties.cmake")
    file(WRITE "${props}"
      "if(${name}_${kind})\n"
      "  set_tests_properties(\${${name}_${kind}} PROPERTIES LABELS \"${kind};${labels}\"\n"
      "    ENVIRONMENT \"SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${props}")
  endforeach()
endfunction()

# Called at the end of a tests/ folder's list file: its add_test tests that have no labels
# yet get "quick" and the folder's area and module (tests/tools/chaos: tools, chaos).
function(cp_label_plain_tests)
  get_directory_property(tests TESTS)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" ";" labels "${rel}")
  foreach(t IN LISTS tests)
    get_test_property(${t} LABELS have)
    if(NOT have)
      set_tests_properties(${t} PROPERTIES LABELS "quick;${labels}")
    else()
      set_tests_properties(${t} PROPERTIES LABELS "${have};${labels}")
    endif()
  endforeach()
endfunction()
