# The release packages, all from the install rules below (scripts/package builds them):
#   zelv-<version>-win64.zip        both programs side by side in a folder named Zelv, with
#                                   an example configuration, a quick guide, the license
#                                   and the example page; unpacking a newer zip over it
#                                   keeps the player's configuration;
#   zelv-<version>-win64-setup.exe  the same files as a per-user setup program (NSIS, our
#                                   own template in cmake/nsis/), which also writes the
#                                   configuration and the shortcuts;
#   zelv-<version>-linux-x86_64.tar.gz
#                                   kovrin and zelv-listener with install.sh, which puts
#                                   them in ~/.local/lib/zelv, writes the configuration and
#                                   the systemd user unit; the same example files beside.

set(ZELV_RELEASE_TEXT_DIR ${CMAKE_BINARY_DIR}/release-text)

if(ZELV_WINDOWS)
  # Notepad before Windows 10 1809 shows LF-only files as one line; the player edits these.
  configure_file(${PROJECT_SOURCE_DIR}/release/QUICKSTART.txt.in
                 ${ZELV_RELEASE_TEXT_DIR}/QUICKSTART.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/release/launcher-config.example.json
                 ${ZELV_RELEASE_TEXT_DIR}/launcher-config.example.json @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${ZELV_RELEASE_TEXT_DIR}/LICENSE.txt
                 NEWLINE_STYLE CRLF)

  install(TARGETS kovrin ZelvListener RUNTIME DESTINATION .)
  install(FILES
    ${ZELV_RELEASE_TEXT_DIR}/QUICKSTART.txt
    ${ZELV_RELEASE_TEXT_DIR}/launcher-config.example.json
    ${ZELV_RELEASE_TEXT_DIR}/LICENSE.txt
    DESTINATION .)
  set(CPACK_GENERATOR ZIP NSIS)
else()
  # glibc is the one library taken from the system (install.sh checks its version): the C++
  # runtime is linked in, so the programs run wherever a newer GCC is not installed.
  # Sanitizer runtimes want the shared one.
  if(NOT ZELV_SANITIZE)
    foreach(program kovrin zelv-listener)
      if(TARGET ${program})
        target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
      endif()
    endforeach()
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/release/QUICKSTART-linux.txt.in
                 ${ZELV_RELEASE_TEXT_DIR}/QUICKSTART.txt @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/release/install.sh ${ZELV_RELEASE_TEXT_DIR}/install.sh @ONLY)

  install(TARGETS kovrin RUNTIME DESTINATION .)
  install(TARGETS zelv-listener RUNTIME DESTINATION .)
  install(PROGRAMS ${ZELV_RELEASE_TEXT_DIR}/install.sh DESTINATION .)
  install(FILES ${ZELV_RELEASE_TEXT_DIR}/QUICKSTART.txt ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/release/launcher-config.linux.json
          DESTINATION . RENAME launcher-config.example.json)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_ZELV_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/examples/lobby.html ${PROJECT_SOURCE_DIR}/examples/rooms.json DESTINATION examples)
install(FILES ${PROJECT_SOURCE_DIR}/web/zelv.js ${PROJECT_SOURCE_DIR}/web/zelv.d.ts DESTINATION web)

set(CPACK_PACKAGE_NAME zelv)
set(CPACK_PACKAGE_VENDOR "The Zelv developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The file names, with the version, and the top folders are set per generator.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/ZelvPackageNames.cmake)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The symbol tables are of no use to a player and make up most of each file.
set(CPACK_STRIP_FILES ON)

# CMake's own NSIS template asks for administrator rights and installs into Program Files;
# ours installs for the player alone (cmake/nsis/NSIS.template.in).
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/listener/zelv.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/listener/zelv.ico)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
include(CPack)
