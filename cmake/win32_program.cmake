# The Windows screen saver: vellora-dx.scr, a GUI program linked statically (no DLL beyond the
# system's), with its manifest, icon, version and dialog resources.
set(VX_WIN32_RESOURCES ${CMAKE_SOURCE_DIR}/resources/windows/vellora-dx.rc)
add_executable(vellora-dx WIN32 src/host/main.cpp ${VX_WIN32_RESOURCES})
set_target_properties(vellora-dx PROPERTIES SUFFIX .scr)
target_link_libraries(vellora-dx PRIVATE vx_parts)
target_link_options(vellora-dx PRIVATE -static -static-libgcc -static-libstdc++)

if(VX_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
