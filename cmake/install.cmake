# Installed the Linux way: the programs in bin/, the help file and the sample
# survey in share/tavro/, the manual pages (English and Japanese) in share/man/.
#   cmake --install build --prefix /usr/local        (DESTDIR=... works as usual)
#   cpack -G DEB --config build/CPackConfig.cmake     a Debian package for /usr
install(TARGETS tavro pagebind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/TAVRO.HLP
              ${CMAKE_SOURCE_DIR}/examples/data/SAMPLE.DSN
              ${CMAKE_SOURCE_DIR}/examples/data/SAMPLE.ANS
              ${CMAKE_SOURCE_DIR}/examples/data/SAMPLE.PTR
              ${CMAKE_SOURCE_DIR}/examples/data/SAMPLE.LBL
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tavro)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/examples/TAVSET.INI
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages, compressed as man-db and Debian expect them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
foreach(page tavro.1 pagebind.1 ja/tavro.1 ja/pagebind.1)
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page})
  set(copy ${CMAKE_BINARY_DIR}/man/${page})
  set(packed ${copy}.gz)
  add_custom_command(
    OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${GZIP_PROGRAM} -9 -n -f ${copy}
    DEPENDS ${source}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND man_pages ${packed})
  if(page MATCHES "^ja/")
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
  else()
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
add_custom_target(tavro_man_pages ALL DEPENDS ${man_pages})

# The Debian package: its dependencies are the shared libraries the programs link,
# as dpkg-shlibdeps finds them.
set(CPACK_PACKAGE_NAME tavro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "tavro developers <tavro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese questionnaire designer, data entry program and tabulator")
set(CPACK_PACKAGE_DESCRIPTION
    "tavro is a full-screen Japanese program for the terminal: lay out a questionnaire, key in the answers, tabulate them and keep and exchange the data files (Shift-JIS text files), with paged help on every screen. pagebind builds its help file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
