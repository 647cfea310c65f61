# Windows build (MinGW-w64 cross-build, see mingw-w64-x86_64.cmake): GoogleTest built from
# Debian's googletest source for the target, and the MinGW runtime DLLs beside the programs so
# that they and the tests start under Wine or on Windows from the build folder.
# localtime_r and gmtime_r, which MinGW offers on this condition.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)

set(VANE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
if(NOT EXISTS ${VANE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest source at ${VANE_GOOGLETEST_SOURCE} (Debian: googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${VANE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own sources are not held to our warning flags; it names its GTest:: aliases itself.
foreach(target gtest gtest_main gmock gmock_main)
  target_compile_options(${target} PRIVATE -w)
endforeach()

set(VANE_MINGW_RUNTIME_DLLS
  /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
  /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
foreach(dll ${VANE_MINGW_RUNTIME_DLLS})
  if(NOT EXISTS ${dll})
    message(FATAL_ERROR "Missing MinGW runtime ${dll} (Debian: g++-mingw-w64-x86-64-posix)")
  endif()
endforeach()
# Debian ships them with their debugging information (19 of libstdc++'s 23 MB); the copies
# beside the programs, which are also the ones installed, go without it.
set(VANE_MINGW_RUNTIME_COPIES)
foreach(dll ${VANE_MINGW_RUNTIME_DLLS})
  get_filename_component(name ${dll} NAME)
  set(copy ${VANE_OUTPUT_DIR}/${name})
  if(NOT EXISTS ${copy} OR ${dll} IS_NEWER_THAN ${copy})
    file(MAKE_DIRECTORY ${VANE_OUTPUT_DIR})
    execute_process(COMMAND ${CMAKE_STRIP} --strip-debug -o ${copy} ${dll} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Could not copy ${dll} without its debugging information")
    endif()
  endif()
  list(APPEND VANE_MINGW_RUNTIME_COPIES ${copy})
endforeach()

# Every program and test carries the manifest that makes UTF-8 its ANSI code page.
enable_language(RC)
set(VANE_WIN32_MANIFEST ${CMAKE_SOURCE_DIR}/src/platform/win32/utf8.manifest)
file(WRITE ${CMAKE_BINARY_DIR}/vane_manifest.rc "1 24 \"${VANE_WIN32_MANIFEST}\"\n")
set(VANE_EXE_RESOURCES ${CMAKE_BINARY_DIR}/vane_manifest.rc)
set_source_files_properties(${VANE_EXE_RESOURCES} PROPERTIES OBJECT_DEPENDS ${VANE_WIN32_MANIFEST})

# The programs' icons, drawn from the SVG files the Linux desktop gets, here at configure time:
# PNGs at the sizes Windows shows for the windows (Windows' Qt reads no SVG), and an .ico in each
# program for Explorer and the Start menu.
set(VANE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(VANE_ICON_PNGS)
if(NOT VANE_CORE_ONLY)
  find_program(VANE_RSVG_CONVERT rsvg-convert)
  find_program(VANE_ICOTOOL icotool)
  if(NOT VANE_RSVG_CONVERT OR NOT VANE_ICOTOOL)
    message(FATAL_ERROR "The Windows icons need rsvg-convert and icotool "
                        "(Debian: librsvg2-bin, icoutils)")
  endif()
  file(MAKE_DIRECTORY ${VANE_ICON_DIR})
  foreach(program magvane eepvane)
    set(svg ${CMAKE_SOURCE_DIR}/packaging/icons/${program}.svg)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${svg})
    set(small)
    foreach(size 16 24 32 48 256)
      set(png ${VANE_ICON_DIR}/${program}-${size}.png)
      if(NOT EXISTS ${png} OR ${svg} IS_NEWER_THAN ${png})
        execute_process(COMMAND ${VANE_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
                        RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR "rsvg-convert could not draw ${svg} at ${size} pixels")
        endif()
      endif()
      list(APPEND VANE_ICON_PNGS ${png})
      if(NOT size EQUAL 256)
        list(APPEND small ${png})
      endif()
    endforeach()
    # The 256-pixel picture stays a PNG inside the .ico, as Windows expects at that size.
    set(ico ${VANE_ICON_DIR}/${program}.ico)
    execute_process(
      COMMAND ${VANE_ICOTOOL} -c -o ${ico} ${small} -r ${VANE_ICON_DIR}/${program}-256.png
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "icotool could not make ${ico}")
    endif()
    file(WRITE ${CMAKE_BINARY_DIR}/${program}_icon.rc "1 ICON \"${ico}\"\n")
  endforeach()
endif()

# The Qt DLLs and plugins the programs and window tests load, beside them as in the installed
# folder. Run when the whole configuration has been read, after find_package(Qt6).
function(vane_windows_deploy_qt)
  if(VANE_CORE_ONLY)
    return()
  endif()
  foreach(program magvane eepvane)
    target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/${program}_icon.rc)
  endforeach()
  set(qt ${QT6_INSTALL_PREFIX})
  set(qt_dlls ${qt}/bin/Qt6Core.dll ${qt}/bin/Qt6Gui.dll ${qt}/bin/Qt6Widgets.dll
              ${qt}/bin/Qt6PrintSupport.dll)
  file(COPY ${qt_dlls} ${qt}/bin/Qt6Test.dll DESTINATION ${VANE_OUTPUT_DIR})
  file(COPY ${qt}/plugins/platforms/qwindows.dll ${qt}/plugins/platforms/qoffscreen.dll
            ${qt}/plugins/platforms/qminimal.dll DESTINATION ${VANE_OUTPUT_DIR}/platforms)
  file(COPY ${qt}/plugins/styles/qwindowsvistastyle.dll DESTINATION ${VANE_OUTPUT_DIR}/styles)
  # The window tests run on the offscreen platform, which reads fonts from lib/fonts beside Qt
  # rather than the system's: the sans-serif the Linux tests measure with, so both measure alike.
  set(VANE_TEST_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
                      /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  foreach(font ${VANE_TEST_FONTS})
    if(NOT EXISTS ${font})
      message(FATAL_ERROR "Missing ${font} for the window tests (Debian: fonts-dejavu-core)")
    endif()
  endforeach()
  file(COPY ${VANE_TEST_FONTS} DESTINATION ${VANE_OUTPUT_DIR}/lib/fonts)

  # The installed folder: both programs, the data files (installed with them), Qt without its
  # test library, the MinGW runtime. Not the port library: the person installing supplies it.
  install(FILES ${qt_dlls} ${VANE_MINGW_RUNTIME_COPIES} DESTINATION bin)
  install(FILES ${qt}/plugins/platforms/qwindows.dll DESTINATION bin/platforms)
  install(FILES ${qt}/plugins/styles/qwindowsvistastyle.dll DESTINATION bin/styles)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)

  set(CPACK_PACKAGE_NAME "Magvane")
  set(CPACK_PACKAGE_VENDOR "Magvane suite")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Magvane and Eepvane: set up the magnetic stripe reader")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Magvane")
  set(CPACK_PACKAGE_FILE_NAME "magvane-${PROJECT_VERSION}-win64")
  # Start-menu entries: executable name, then the entry's text.
  set(CPACK_PACKAGE_EXECUTABLES "magvane;Magvane;eepvane;Eepvane")
  set(CPACK_NSIS_DISPLAY_NAME "Magvane ${PROJECT_VERSION}")
  set(CPACK_NSIS_PACKAGE_NAME "Magvane ${PROJECT_VERSION}")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_STRIP_FILES ON)
  # A 64-bit setup program for 64-bit programs (NSIS makes 32-bit ones unless told).
  set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
  set(CPACK_GENERATOR "NSIS;ZIP")
  set(CPACK_ZIP_COMPONENT_INSTALL OFF)
  include(CPack)
endfunction()
cmake_language(DEFER CALL vane_windows_deploy_qt)
