# DemoKelvoCluster.exe, the Windows build of the demonstration program:
# the same dialog code on the Win32 backend (platform/win32/), its dialog
# templates, string and icon from the resource script DemoKelvoCluster.rc,
# linked against KelvoCluster.dll at load time. Included by ../CMakeLists.txt
# when the target is Windows.

# The operating-system services of the platform layer on Windows.
target_sources(kelvo_demo_platform PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/../platform/win32/CodePageConverter.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/../platform/win32/FileListing.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/../platform/win32/OpenWebAddress.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/../platform/win32/ProgramFolder.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/../platform/win32/ThreadStart.cpp")
target_link_libraries(kelvo_demo_platform PUBLIC shell32)

# The backend: dialogs, message boxes, folder chooser, common controls.
add_library(kelvo_demo_win32 STATIC
  "${CMAKE_CURRENT_LIST_DIR}/../platform/win32/Win32Backend.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/../platform/win32/Win32DialogWindow.cpp")
target_link_libraries(kelvo_demo_win32 PUBLIC kelvo_demo_platform comctl32 shell32 ole32)

enable_language(RC)
add_executable(DemoKelvoCluster WIN32
  DemoKelvoCluster.cpp
  "${CMAKE_CURRENT_LIST_DIR}/../platform/win32/Win32Main.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/DemoKelvoCluster.rc")
target_link_libraries(DemoKelvoCluster PRIVATE kelvo_demo_logic kelvo_demo_win32 KelvoCluster)
# The resource script finds its icon beside it.
target_include_directories(DemoKelvoCluster PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/DemoKelvoCluster.rc" APPEND PROPERTY
  OBJECT_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/DemoKelvoCluster.ico"
  "${CMAKE_CURRENT_SOURCE_DIR}/Resource.h" "${CMAKE_CURRENT_SOURCE_DIR}/DemoSettings.h")
install(TARGETS DemoKelvoCluster RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
