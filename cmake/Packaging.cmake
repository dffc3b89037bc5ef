# Debian packages of the install, one per component (cpack -G DEB in the
# build folder, or scripts/package.sh, which also installs and tries them):
#
#   libkelvocluster1     component lib: the two shared libraries and the
#                        default lexicon in /usr/share/kelvocluster
#   kelvocluster-tools   component tools: kelvocluster, kelvo-lexicon, their
#                        manual pages and the sample corpus
#   kelvocluster-server  component server: the server, its manual page and
#                        its systemd unit
#   libkelvocluster-dev  component dev: headers, pkg-config files and the
#                        CMake package
#
# The packages install under /usr whatever CMAKE_INSTALL_PREFIX says: the
# programs find the library through their run path ($ORIGIN/../lib) and the
# lexicon beside themselves (../share/kelvocluster), and the pkg-config and
# CMake files are relative to their own place.
set(KELVO_PACKAGE_PREFIX "/usr")

install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/sample"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/kelvocluster-tools/examples" COMPONENT tools)
if(TARGET kelvocluster-server)
  # The unit of examples/server, starting the packaged program.
  file(READ "${PROJECT_SOURCE_DIR}/examples/server/kelvocluster-server.service" unit)
  string(REPLACE "/usr/local/bin/" "${KELVO_PACKAGE_PREFIX}/bin/" unit "${unit}")
  # Its opening comment tells how to place it by hand; the package has placed it.
  string(FIND "${unit}" "[Unit]" unit_start)
  string(SUBSTRING "${unit}" ${unit_start} -1 unit)
  string(PREPEND unit
    "# systemd unit of the package kelvocluster-server. Start it with\n"
    "#   systemctl enable --now kelvocluster-server\n"
    "# It listens on 127.0.0.1:8080; change that with systemctl edit\n"
    "# kelvocluster-server (ExecStart=). SIGTERM (systemctl stop) answers the\n"
    "# requests taken, then exits 0. One log line per request goes to the journal.\n")
  file(WRITE "${PROJECT_BINARY_DIR}/packaging/kelvocluster-server.service" "${unit}")
  install(FILES "${PROJECT_BINARY_DIR}/packaging/kelvocluster-server.service"
    DESTINATION "lib/systemd/system" COMPONENT server EXCLUDE_FROM_ALL)
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kelvocluster")
set(CPACK_PACKAGE_VENDOR "KelvoCluster")
set(CPACK_PACKAGE_CONTACT "KelvoCluster developers <kelvocluster@localhost>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chinese text clustering by recurring words and phrases")
set(CPACK_PACKAGING_INSTALL_PREFIX "${KELVO_PACKAGE_PREFIX}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL lib tools server dev)
if(NOT TARGET kelvocluster-server)
  list(REMOVE_ITEM CPACK_COMPONENTS_ALL server)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs' own libraries are found in the staging folder of the lib
# package; the dependency on it is the component dependency below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/Linux/DEB/kelvocluster-${PROJECT_VERSION}-Linux/lib/${KELVO_PACKAGE_PREFIX}/${CMAKE_INSTALL_LIBDIR}")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_LIB_PACKAGE_NAME "libkelvocluster${PROJECT_VERSION_MAJOR}")
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION "libs")
# A shlibs file for the packages with a shared library (only libkelvocluster1).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_COMPONENT_LIB_DESCRIPTION
  "Chinese text clustering library and its default lexicon\n"
  " libKelvoCluster, the clustering library with a small C interface, libKelvoOverview,\n"
  " topics of a chosen granularity on top of its clusters, libKelvoHost, the layer its\n"
  " programs stand on (inputs, ids, views, topic models), libKelvoBatch, a run's steps\n"
  " one batch at a time, and the default lexicon in /usr/share/kelvocluster.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME "kelvocluster-tools")
set(CPACK_COMPONENT_TOOLS_DEPENDS lib)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
  "Command-line programs of KelvoCluster\n"
  " kelvocluster clusters folders or files of Chinese text and prints the clusters or\n"
  " an overview of topics; kelvo-lexicon builds or derives lexicons.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME "kelvocluster-server")
set(CPACK_COMPONENT_SERVER_DEPENDS lib)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
  "Clustering of Chinese text over HTTP\n"
  " kelvocluster-server answers POST /v1/cluster with the clusters of the documents\n"
  " given as JSON, and serves a page to try it; with a systemd unit.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME "libkelvocluster-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION "libdevel")
set(CPACK_COMPONENT_DEV_DEPENDS lib)
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "Development files of the KelvoCluster libraries\n"
  " Headers, pkg-config files and the CMake package of libKelvoCluster and\n"
  " libKelvoOverview.")

include(CPack)
