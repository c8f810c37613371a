# Installation and the Debian package. Each program is installed when its target exists, so these
# rules hold whatever part of the system a tree has.
include(GNUInstallDirs)

set(BOOTBATCH_DATADIR ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
set(BOOTBATCH_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
set(BOOTBATCH_UNITDIR lib/systemd/system)

# Host programs, with the DOS program built from the same sources (empty: none).
set(bootbatch_programs rotaplan:dos_rotaplan:ROTAPLAN tidysweep:dos_tidyswp:TIDYSWP dosbat:: disk:dos_disk:DISK
                       bootcheck:dos_bootchk:BOOTCHK)
foreach(entry ${bootbatch_programs})
  string(REPLACE ":" ";" fields "${entry}")
  list(GET fields 0 host_target)
  list(GET fields 1 dos_target)
  list(GET fields 2 dos_name)
  if(TARGET ${host_target})
    install(TARGETS ${host_target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(EXISTS ${CMAKE_SOURCE_DIR}/man/${host_target}.1)
      install(FILES ${CMAKE_SOURCE_DIR}/man/${host_target}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endif()
  if(dos_target AND TARGET ${dos_target})
    install(FILES ${DOS_OUTPUT_DIR}/${dos_name}.COM DESTINATION ${BOOTBATCH_DATADIR}/dos)
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${BOOTBATCH_DOCDIR}/examples
        PATTERN "*.in" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${BOOTBATCH_DOCDIR})

# The start-up unit names the interpreter where this installation puts it.
set(BOOTBATCH_BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
configure_file(${CMAKE_SOURCE_DIR}/examples/startup/bootbatch.service.in
               ${CMAKE_BINARY_DIR}/bootbatch.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/bootbatch.service DESTINATION ${BOOTBATCH_UNITDIR})

# cpack -G DEB: one package of everything installed above.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "bootbatch maintainers <bootbatch@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "date-driven batch scheduler and boot-time disk cleaner")
set(CPACK_PACKAGE_DESCRIPTION "rotaplan runs the jobs of a plain-text schedule that are due today\n\
and moves their dates on. tidysweep erases files by extension on the drives that a control file\n\
names, through the DISK utility. Both are DOS programs: this package holds them for Linux, with the\n\
DOS command interpreter dosbat, their DOS builds, manual pages and a start-up unit.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The host backend draws through terminfo and sounds the speaker through ALSA.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.36), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), libtinfo6 (>= 6), libasound2 (>= 1.0.16)")
# The manual pages want a reader; DOSBox runs the DOS programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "man-db")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosbox, systemd")
include(CPack)
