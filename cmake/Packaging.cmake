# Installing Kestrova as a desktop program, and its Debian package (`cmake --build B --target
# package`). Everything generated here lands in B/packaging/.
set(kestrova_pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(kestrova_pkg_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${kestrova_pkg_out})

find_program(KESTROVA_GZIP gzip REQUIRED)

# The menu icon comes out of the same embedded picture as the window icon, through the same code.
add_executable(kestrova_icon_png ${kestrova_pkg_src}/icon_png.cpp ${CMAKE_SOURCE_DIR}/res/icon.cpp)
target_include_directories(kestrova_icon_png PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(kestrova_icon_png PRIVATE PkgConfig::GTK)
add_custom_command(
  OUTPUT ${kestrova_pkg_out}/kestrova.png
  COMMAND kestrova_icon_png ${kestrova_pkg_out}/kestrova.png
  DEPENDS kestrova_icon_png ${CMAKE_SOURCE_DIR}/res/icon.xpm
  COMMENT "Writing the menu icon from res/icon.xpm"
  VERBATIM)

# Debian wants manual pages and changelogs compressed, and without a time stamp (-n), so that the
# same sources give the same package.
configure_file(${kestrova_pkg_src}/kestrova.1.in ${kestrova_pkg_out}/kestrova.1 @ONLY)
function(kestrova_gzip input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${KESTROVA_GZIP} -9nc ${input} > ${output}
    DEPENDS ${input}
    VERBATIM)
endfunction()
kestrova_gzip(${kestrova_pkg_out}/kestrova.1 ${kestrova_pkg_out}/kestrova.1.gz)
kestrova_gzip(${kestrova_pkg_src}/changelog ${kestrova_pkg_out}/changelog.gz)

add_custom_target(kestrova_desktop_files ALL DEPENDS
  ${kestrova_pkg_out}/kestrova.png
  ${kestrova_pkg_out}/kestrova.1.gz
  ${kestrova_pkg_out}/changelog.gz)

set(kestrova_appstream_id invalid.kestrova.kestrova)
install(FILES ${kestrova_pkg_src}/kestrova.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kestrova_pkg_out}/kestrova.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES ${kestrova_pkg_src}/${kestrova_appstream_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${kestrova_pkg_out}/kestrova.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A version without a Debian revision makes this a native package, whose changelog is
# changelog.gz (not changelog.Debian.gz).
install(FILES ${kestrova_pkg_src}/copyright ${kestrova_pkg_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrova)

install(FILES ${kestrova_pkg_src}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kestrova)

# Bind every symbol at start-up, so that the whole global offset table can be read-only.
target_link_options(kestrova PRIVATE LINKER:-z,relro,-z,now)
# A stripped install (as CPack makes it) also drops the compiler's version notes, as dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kestrova\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrova developers")
# Placeholder until the project has an address of its own: the top-level domain "invalid" is
# reserved and never delivers, and lintian refuses a host like localhost.
set(CPACK_PACKAGE_CONTACT "Kestrova developers <kestrova@kestrova.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; xterm is started by name, so no tool can see it. bash
# and chmod are essential on Debian. The panel's "Arial" needs a face with Arial's metrics, or
# the fallback draws some of its texts differently. Without snapd (and sudo) the presets have
# nothing to run, but the window still works for other commands.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xterm, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "snapd, sudo")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[graphical front end for everyday snap commands
Kestrova puts the everyday commands of the snap package manager behind
one German-language window: list the installed packages with all
revisions, show the system's changes, refresh, find, install and remove
packages or single revisions, show their disk space, remove every
disabled revision, and open the snap Store in Firefox.

The chosen command can be edited before it runs. Kestrova writes it into
a small bash script in /tmp and runs that in a new xterm window, where
the output shows and sudo asks for the password.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Only Kestrova's own files: the test binary and the icon tool have no install rules.
include(CPack)
