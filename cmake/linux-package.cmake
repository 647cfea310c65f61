# The installed form on Linux (GNUInstallDirs, included before the programs' own rules): the
# programs in bin, their data files in share/magvane, gzipped man pages, the desktop entries,
# icons and AppStream metainfo where the desktop looks for them, the Debian copyright file and
# changelog; and the Debian package `cpack -G DEB` makes of it in the build folder.
set(VANE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VANE_PACKAGE_NAME magvane)

install(FILES ${VANE_DATA_FILES} DESTINATION ${VANE_INSTALLED_DATA_DIR})

# Compressed as Debian ships them; -n keeps names and times out, so the files are the same
# from build to build.
find_program(VANE_GZIP gzip REQUIRED)
set(VANE_GZIPPED)
function(vane_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${VANE_GZIP} -9nc ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
  set(VANE_GZIPPED ${VANE_GZIPPED} ${output} PARENT_SCOPE)
endfunction()

set(VANE_MAN_PAGES ${CMAKE_SOURCE_DIR}/src/vanectl/vanectl.1)
if(NOT VANE_CORE_ONLY)
  list(APPEND VANE_MAN_PAGES ${CMAKE_SOURCE_DIR}/src/magvane/magvane.1
                             ${CMAKE_SOURCE_DIR}/src/eepvane/eepvane.1)
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
foreach(page ${VANE_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  vane_gzip(${page} ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(VANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${VANE_PACKAGE_NAME})
# The package is built by the suite itself (a native package), so its changelog is changelog.gz.
vane_gzip(${VANE_PACKAGING_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${VANE_PACKAGING_DIR}/debian/copyright
        DESTINATION ${VANE_DOC_DIR})
install(FILES ${VANE_PACKAGING_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${VANE_PACKAGE_NAME})
add_custom_target(vane_packaging_files ALL DEPENDS ${VANE_GZIPPED})

if(VANE_CORE_ONLY)
  return()
endif()

foreach(program magvane eepvane)
  install(FILES ${VANE_PACKAGING_DIR}/${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${VANE_PACKAGING_DIR}/icons/${program}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${VANE_PACKAGING_DIR}/org.magvane.${program}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

# The maintainer scripts: the vane group, and the helper's owner, mode and capabilities as the
# helper's own set-up script gives them.
set(VANE_HELPER_SETUP_SCRIPT ${VANE_PACKAGING_DIR}/debian/helper-postinst.sh)
set(VANE_HELPER_SETUP "    :")
if(EXISTS ${VANE_HELPER_SETUP_SCRIPT})
  file(READ ${VANE_HELPER_SETUP_SCRIPT} VANE_HELPER_SETUP)
  # Indented into the postinst's block, empty lines left empty.
  string(REGEX REPLACE "\n$" "" VANE_HELPER_SETUP "${VANE_HELPER_SETUP}")
  string(REPLACE "\n" "\n    " VANE_HELPER_SETUP "    ${VANE_HELPER_SETUP}")
  string(REPLACE "\n    \n" "\n\n" VANE_HELPER_SETUP "${VANE_HELPER_SETUP}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANE_HELPER_SETUP_SCRIPT})
endif()
set(VANE_DEBIAN_CONTROL_DIR ${CMAKE_BINARY_DIR}/packaging/debian)
configure_file(${VANE_PACKAGING_DIR}/debian/postinst.in ${VANE_DEBIAN_CONTROL_DIR}/postinst @ONLY)
configure_file(${VANE_PACKAGING_DIR}/debian/postrm ${VANE_DEBIAN_CONTROL_DIR}/postrm COPYONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VANE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Magvane suite")
set(CPACK_PACKAGE_CONTACT "Magvane suite maintainers <maintainers@magvane.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set up the magnetic stripe reader of a POS keyboard")
set(CPACK_PACKAGE_DESCRIPTION
  "Magvane and Eepvane configure the magnetic stripe reader built into a
point-of-sale keyboard through the PC keyboard controller: magvane for readers
with firmware 2.00 and 1.90, eepvane for readers with firmware 1.7. They read
the reader's settings, let them be changed, program them back and verify them,
keep them in files and in a history, and show what a host receives when a card
is swiped. vanectl does the same from the command line.

The reader's ports are reached through a small helper that members of the
group vane may use, so the windows run as the user.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries the programs link do not name: Qt's display and SVG icon plug-ins, the
# X compose tables for the swipe preview's dead keys, and the maintainer scripts' tools.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libx11-data, passwd, libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${VANE_DEBIAN_CONTROL_DIR}/postinst ${VANE_DEBIAN_CONTROL_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
