# `cmake --install` lays the game out as <prefix>/<bindir>/candy-pinball beside
# <prefix>/share/candy-pinball (where the binary looks for its resources), with the desktop
# entry, icons, manual page and AppStream data. The Debian package (debian/) installs the
# same tree with bindir "games"; `make package` builds it.
include(GNUInstallDirs)

# Packages are built as root-owned trees whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")
set(package_build_dir "${CMAKE_BINARY_DIR}/package-files")
set(app_id "org.candypinball.candy_pinball")

find_program(CP_GZIP gzip)
if(NOT CP_GZIP)
  message(FATAL_ERROR "gzip is needed for the manual page: run scripts/bootstrap.")
endif()

# The manual page is written as its own source; -n keeps the date and name out of the .gz.
set(man_page "${package_build_dir}/candy-pinball.6")
add_custom_command(
  OUTPUT "${man_page}.gz"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${package_build_dir}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${packaging_dir}/candy-pinball.6" "${man_page}"
  COMMAND "${CP_GZIP}" -9nf "${man_page}"
  DEPENDS "${packaging_dir}/candy-pinball.6"
  VERBATIM)
set(icon_dir "${package_build_dir}/icons")
add_custom_command(
  OUTPUT "${icon_dir}/256x256/apps/candy-pinball.png" "${icon_dir}/48x48/apps/candy-pinball.png"
  COMMAND candy-assetgen --icons "${icon_dir}"
  DEPENDS candy-assetgen
  COMMENT "Drawing the desktop icons"
  VERBATIM)

# The pictures the AppStream data names, played headless from packaging/screenshots/ with
# the build's own resources: the lobby, a candy game and a score game.
set(screenshot_dir "${CMAKE_BINARY_DIR}/screenshots")
set(screenshots "")
foreach(shot lobby candy-game score-game)
  set(script "${packaging_dir}/screenshots/${shot}.txt")
  add_custom_command(
    OUTPUT "${screenshot_dir}/${shot}.png"
    COMMAND "${CMAKE_COMMAND}" -DGAME=$<TARGET_FILE:candy-pinball> -DSCRIPT=${script}
            -DRESOURCES=${CP_RESOURCE_ROOT} -DOUT_DIR=${screenshot_dir} -DNAME=${shot}
            -P "${PROJECT_SOURCE_DIR}/cmake/take_screenshot.cmake"
    DEPENDS candy-pinball assets "${script}" "${PROJECT_SOURCE_DIR}/cmake/take_screenshot.cmake"
    COMMENT "Taking the screenshot ${shot}.png"
    VERBATIM)
  list(APPEND screenshots "${screenshot_dir}/${shot}.png")
endforeach()
file(MAKE_DIRECTORY "${screenshot_dir}")
add_custom_target(screenshots DEPENDS ${screenshots})

add_custom_target(package_files ALL
  DEPENDS "${man_page}.gz" "${icon_dir}/256x256/apps/candy-pinball.png" ${screenshots})

install(TARGETS candy-pinball RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${CP_RESOURCE_ROOT}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/candy-pinball")
install(FILES "${packaging_dir}/${app_id}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${packaging_dir}/${app_id}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${icon_dir}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES "${packaging_dir}/candy-pinball.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${man_page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
if(CP_INSTALL_DOCS)
  install(FILES "${PROJECT_SOURCE_DIR}/debian/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/candy-pinball")
endif()
