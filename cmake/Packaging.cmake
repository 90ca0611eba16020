# Installing Kestrova as a desktop program: the menu entry, icon, manual page and AppStream
# metadata beside the binary. The Debian package (debian/) installs exactly this through
# debhelper. Everything generated here lands in B/packaging/.
set(kestrova_pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(kestrova_pkg_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${kestrova_pkg_out})

find_program(KESTROVA_GZIP gzip REQUIRED)

# The menu icon comes out of the same embedded picture as the window icon, through the same code.
add_executable(kestrova_icon_png ${kestrova_pkg_src}/icon_png.cpp)
target_link_libraries(kestrova_icon_png PRIVATE kestrova_warnings res)
add_custom_command(
  OUTPUT ${kestrova_pkg_out}/kestrova.png
  COMMAND kestrova_icon_png ${kestrova_pkg_out}/kestrova.png
  DEPENDS kestrova_icon_png
  COMMENT "Writing the menu icon from the picture in res/icon.cpp"
  VERBATIM)

# Debian wants manual pages compressed, and without a time stamp (-n), so that the same sources
# give the same package.
configure_file(${kestrova_pkg_src}/kestrova.1.in ${kestrova_pkg_out}/kestrova.1 @ONLY)
function(kestrova_gzip input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${KESTROVA_GZIP} -9nc ${input} > ${output}
    DEPENDS ${input}
    VERBATIM)
endfunction()
kestrova_gzip(${kestrova_pkg_out}/kestrova.1 ${kestrova_pkg_out}/kestrova.1.gz)

add_custom_target(kestrova_desktop_files ALL DEPENDS
  ${kestrova_pkg_out}/kestrova.png
  ${kestrova_pkg_out}/kestrova.1.gz)

set(kestrova_appstream_id invalid.kestrova.kestrova)
install(FILES ${kestrova_pkg_src}/kestrova.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kestrova_pkg_out}/kestrova.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES ${kestrova_pkg_src}/${kestrova_appstream_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${kestrova_pkg_out}/kestrova.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Bind every symbol at start-up, so that the whole global offset table can be read-only.
target_link_options(kestrova PRIVATE LINKER:-z,relro,-z,now)
# A stripped install also drops the compiler's version notes, as dh_strip does in the package.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kestrova\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
