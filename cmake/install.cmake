# Installation and the Debian package. Each program is installed when its target exists, so these
# rules hold whatever part of the system a tree has.
include(GNUInstallDirs)

set(BOOTBATCH_DATADIR ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
set(BOOTBATCH_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
set(BOOTBATCH_UNITDIR lib/systemd/system)

# Manual pages and the changelog are installed compressed, as Debian keeps them: gzip -9n, so
# that the same text always makes the same bytes (no name, no time stamp in the header).
set(BOOTBATCH_GZIP_DIR ${CMAKE_BINARY_DIR}/compressed)
add_custom_target(bootbatch_compressed ALL)
function(bootbatch_gzip source name)
  add_custom_command(OUTPUT ${BOOTBATCH_GZIP_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${BOOTBATCH_GZIP_DIR}
                     COMMAND sh -c "gzip -9nc \"$0\" >\"$1\"" ${source} ${BOOTBATCH_GZIP_DIR}/${name}
                     DEPENDS ${source} VERBATIM)
  add_custom_target(bootbatch_gzip_${name} DEPENDS ${BOOTBATCH_GZIP_DIR}/${name})
  add_dependencies(bootbatch_compressed bootbatch_gzip_${name})
endfunction()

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
      bootbatch_gzip(${CMAKE_SOURCE_DIR}/man/${host_target}.1 ${host_target}.1.gz)
      install(FILES ${BOOTBATCH_GZIP_DIR}/${host_target}.1.gz
              DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endif()
  if(dos_target AND TARGET ${dos_target})
    install(FILES ${DOS_OUTPUT_DIR}/${dos_name}.COM DESTINATION ${BOOTBATCH_DATADIR}/dos)
  endif()
endforeach()
# BOOTCHK.COM starts BOOTCHKC.COM from its own directory for a control file: they go together.
if(TARGET dos_bootchkc)
  install(FILES ${DOS_OUTPUT_DIR}/BOOTCHKC.COM DESTINATION ${BOOTBATCH_DATADIR}/dos)
endif()

# A stripped installation (the package's) also leaves out the compiler's notes, as Debian's
# strip does: the .comment and .note sections say nothing a user of the programs needs.
foreach(program rotaplan tidysweep dosbat disk bootcheck)
  if(TARGET ${program})
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
endif()")
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${BOOTBATCH_DOCDIR}/examples
        PATTERN "*.in" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${BOOTBATCH_DOCDIR})
# The reference the README points to, and the performance history.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/doc/ DESTINATION ${BOOTBATCH_DOCDIR}/doc)
install(FILES ${CMAKE_SOURCE_DIR}/bench/README.md DESTINATION ${BOOTBATCH_DOCDIR}/bench)
# What Debian asks of every package's documentation: the changelog (a native package's, hence
# changelog.gz) and the copyright file; and the one lintian tag that does not apply here.
bootbatch_gzip(${CMAKE_SOURCE_DIR}/cmake/debian/changelog changelog.gz)
install(FILES ${BOOTBATCH_GZIP_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/cmake/debian/copyright
        DESTINATION ${BOOTBATCH_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})

# The start-up unit names the interpreter where this installation puts it.
set(BOOTBATCH_BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
configure_file(${CMAKE_SOURCE_DIR}/examples/startup/bootbatch.service.in
               ${CMAKE_BINARY_DIR}/bootbatch.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/bootbatch.service DESTINATION ${BOOTBATCH_UNITDIR})

# The way back from `cmake --install`: removes every file its install_manifest.txt lists.
add_custom_target(uninstall
                  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
                          -DPROJECT=${PROJECT_NAME} -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
                  COMMENT "Removing what cmake --install put in place" VERBATIM)

# cpack -G DEB: one package of everything installed above.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The maintainer, as the changelog (cmake/debian/changelog) names them too.
set(BOOTBATCH_MAINTAINER "bootbatch maintainers <bootbatch@example.org>"
    CACHE STRING "The Debian package's maintainer: name <mail address>")
set(CPACK_PACKAGE_CONTACT ${BOOTBATCH_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "date-driven batch scheduler and boot-time disk cleaner")
# Lines of at most 79 characters, as a package description's are read in an 80-column terminal.
set(CPACK_PACKAGE_DESCRIPTION "rotaplan runs the jobs of a plain-text schedule that are due today and\n\
moves their dates on. tidysweep erases files by extension on the drives that a\n\
control file names, through the DISK utility. Both are DOS programs: this\n\
package holds them for Linux, with the DOS command interpreter dosbat, their\n\
DOS builds, manual pages and a start-up unit.")
# Installed programs without their debugging symbols.
set(CPACK_STRIP_FILES ON)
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
