# The Debian package: `cpack -G DEB` in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does both).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flarovex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quenlo Software")
set(CPACK_PACKAGE_CONTACT ${FLAROVEX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video converter for the desktop and the command line")
set(CPACK_PACKAGE_DESCRIPTION
  "Flarovex converts video and audio files: add files to a checklist that\n"
  "shows each file's frame size, frame rate and duration, pick an output\n"
  "format (Flash, MP4, WebM, Matroska, device profiles, sound formats),\n"
  "adjust quality, size and volume, and press Start. A preview player plays\n"
  "the selected file. The program flarovex-cli converts files the same way\n"
  "from scripts.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${FLAROVEX_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FLAROVEX_HOMEPAGE})
# The libraries the programs link (Qt, libmpv, the AMR-NB encoder, the C++ runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The media libraries are loaded at run time, by the major version of the headers built
# against (libavcodec.so.59 is Debian's libavcodec59), so no link names them; nor does
# any name the platform plugin that shows a window.
set(runTimeLibraries)
foreach(library libavcodec libavformat libavutil libswscale libswresample)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_HEADERS_${library}_VERSION}")
  if(NOT major)
    message(FATAL_ERROR "no version of ${library} from pkg-config")
  endif()
  list(APPEND runTimeLibraries ${library}${major})
endforeach()
list(APPEND runTimeLibraries qt6-qpa-plugins)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${runTimeLibraries})
# The window's font, and the desktop's way to open the help page in the browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, xdg-utils")

include(CPack)
