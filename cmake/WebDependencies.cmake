# The browser build's dependencies: the wasm libraries scripts/web/build-deps made under
# build/web-deps, and the header-only ones from Debian's packages. The targets carry the
# names the native build's pkg-config look-ups give, so module files stay the same.
set(CP_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "The wasm libraries' prefix folders")

function(cp_web_dep target folder_glob)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES" ${ARGN})
  file(GLOB prefixes LIST_DIRECTORIES true "${CP_WEB_DEPS}/${folder_glob}")
  set(prefix "")
  foreach(p IN LISTS prefixes)
    if(EXISTS "${p}/.built")
      set(prefix "${p}")
    endif()
  endforeach()
  if(NOT prefix)
    message(FATAL_ERROR "${folder_glob} is not built under ${CP_WEB_DEPS}: run scripts/web/build-deps")
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l IN LISTS ARG_LIBS)
    list(APPEND libs "${prefix}/lib/${l}")
  endforeach()
  set(incs "${prefix}/include")
  foreach(i IN LISTS ARG_INCLUDES)
    list(APPEND incs "${prefix}/include/${i}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${incs}")
endfunction()

cp_web_dep(PkgConfig::ZLIB "zlib-*" LIBS libz.a)
cp_web_dep(PkgConfig::LIBPNG "libpng-*" LIBS libpng16.a)
set_property(TARGET PkgConfig::LIBPNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::ZLIB)
cp_web_dep(PkgConfig::FREETYPE "freetype-*" LIBS libfreetype.a INCLUDES freetype2)
set_property(TARGET PkgConfig::FREETYPE APPEND PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::ZLIB)
cp_web_dep(PkgConfig::SDL2 "sdl2-[0-9]*" LIBS libSDL2.a INCLUDES SDL2)
cp_web_dep(PkgConfig::SDL2_MIXER "sdl2-mixer-*" LIBS libSDL2_mixer.a INCLUDES SDL2)
set_property(TARGET PkgConfig::SDL2_MIXER APPEND PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::SDL2)
cp_web_dep(PkgConfig::BULLET "bullet-*" LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a
           INCLUDES bullet)
cp_web_dep(PkgConfig::SQLITE3 "sqlite-*" LIBS libsqlite3.a)
# No fontconfig and no X server in a page: the fonts ship with the game.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::X11 INTERFACE IMPORTED GLOBAL)
# No threads either: the page runs without cross-origin isolation.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Header-only libraries from Debian's packages. Only their own folders are put on the
# include path: the system's /usr/include holds glibc's headers, not the wasm C library's.
set(cp_web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${cp_web_headers}")
foreach(dir spdlog fmt nlohmann)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} missing: run scripts/bootstrap-web")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${cp_web_headers}/${dir}" SYMBOLIC)
endforeach()
add_library(spdlog::spdlog INTERFACE IMPORTED GLOBAL)
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${cp_web_headers}"
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;FMT_HEADER_ONLY;SPDLOG_NO_THREAD_ID")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${cp_web_headers}")

# What Emscripten's C++ library still lacks of C++20, supplied for this build only.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web/libcxx_compat.h>")
# Exceptions are caught as on the desktop (JSON and option errors are reported, not fatal).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
