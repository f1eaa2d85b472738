# The Windows back end of the platform layer: windows and messages, GDI on DIB sections, WIC,
# MCI, the shell's folder browser, and Win32 dialogs made from the same layouts as the .ui files.
file(GLOB VX_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/win32/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/win32/*.h)
add_library(vx_platform STATIC ${VX_PLATFORM_COMMON} ${VX_PLATFORM_SOURCES})
# Unicode Win32 calls throughout; the Parts' UTF-8 is converted at the boundary.
target_compile_definitions(vx_platform PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                           _WIN32_WINNT=0x0A00)
target_link_libraries(vx_platform PRIVATE
  gdi32 user32 imm32 winmm windowscodecs ole32 oleaut32 shell32 shlwapi comctl32 uxtheme comdlg32
  uuid)
