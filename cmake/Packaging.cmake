# `cmake --install` lays the game out as <prefix>/bin/candy-pinball beside
# <prefix>/share/candy-pinball (where the binary looks for its resources), with the desktop
# entry, icons, manual page and AppStream data; `make package` wraps that in a .deb.
include(GNUInstallDirs)

# Packages are built as root-owned trees whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")
set(package_build_dir "${CMAKE_BINARY_DIR}/package-files")
set(app_id "org.candypinball.CandyPinball")

find_program(CP_HELP2MAN help2man)
find_program(CP_GZIP gzip)
if(NOT CP_HELP2MAN OR NOT CP_GZIP)
  message(FATAL_ERROR "help2man and gzip are needed for the manual page: run scripts/bootstrap.")
endif()

# The manual page is the --help text, so the two cannot drift apart.
set(man_page "${package_build_dir}/candy-pinball.6")
add_custom_command(
  OUTPUT "${man_page}.gz"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${package_build_dir}"
  COMMAND "${CP_HELP2MAN}" --no-info --section=6 --version-string=${PROJECT_VERSION}
          "--name=portrait candy arcade game" "--source=candy-pinball ${PROJECT_VERSION}"
          --include=${packaging_dir}/candy-pinball.h2m
          --output=${man_page} $<TARGET_FILE:candy-pinball>
  COMMAND "${CP_GZIP}" -9nf "${man_page}"
  DEPENDS candy-pinball "${packaging_dir}/candy-pinball.h2m"
  COMMENT "Writing the manual page from --help"
  VERBATIM)
set(changelog "${package_build_dir}/changelog")
add_custom_command(
  OUTPUT "${changelog}.gz"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${package_build_dir}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${packaging_dir}/changelog" "${changelog}"
  COMMAND "${CP_GZIP}" -9nf "${changelog}"
  DEPENDS "${packaging_dir}/changelog"
  VERBATIM)
set(icon_dir "${package_build_dir}/icons")
add_custom_command(
  OUTPUT "${icon_dir}/256x256/apps/candy-pinball.png"
  COMMAND candy-assetgen --icons "${icon_dir}"
  DEPENDS candy-assetgen
  COMMENT "Drawing the desktop icons"
  VERBATIM)
add_custom_target(package_files ALL
  DEPENDS "${man_page}.gz" "${changelog}.gz" "${icon_dir}/256x256/apps/candy-pinball.png")

install(TARGETS candy-pinball RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${CP_RESOURCE_ROOT}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/candy-pinball")
install(FILES "${packaging_dir}/${app_id}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${packaging_dir}/${app_id}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${icon_dir}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES "${man_page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${packaging_dir}/copyright" "${changelog}.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/candy-pinball")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME candy-pinball)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Candy Pinball maintainers <maintainers@candypinball.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait candy arcade game")
# The summary is the first line; CPack indents each line of this, the extended text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Hold the fire button to charge the launch, release it, and the ball flies up
the lane, over the top of the board and down through the pins into one of
sixteen holes. The candy game pays candies for very few or very many filled
holes; the score game has a sliding bar, a score for each hole and a hi score.
.
Texts are in Traditional Chinese or English.")
# Debian keeps section "games" for binaries in /usr/games; this one lives in bin/ so that
# every install, packaged or not, finds its resources the same way (../share/candy-pinball).
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies from the libraries the binary links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound library is opened with the first sound device, not linked, so the shared-library
# scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
