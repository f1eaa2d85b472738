# The Windows screen saver: vellora-dx.scr, a GUI program linked statically (no DLL beyond the
# system's), with its manifest, icon, version and dialog resources.
set(VX_WIN32_RESOURCES ${CMAKE_SOURCE_DIR}/resources/windows/vellora-dx.rc)
# What the resources include, which the resource compiler does not report (the tests that link
# the resources set the same in their folder).
set(VX_WIN32_RESOURCE_INPUTS ${CMAKE_SOURCE_DIR}/resources/windows/dialogs.rc
    ${CMAKE_SOURCE_DIR}/resources/windows/vellora-dx.ico
    ${CMAKE_SOURCE_DIR}/resources/windows/vellora-dx.manifest)
set_source_files_properties(${VX_WIN32_RESOURCES} PROPERTIES OBJECT_DEPENDS
                            "${VX_WIN32_RESOURCE_INPUTS}")
add_executable(vellora-dx WIN32 src/host/main.cpp ${VX_WIN32_RESOURCES})
set_target_properties(vellora-dx PROPERTIES SUFFIX .scr)
target_link_libraries(vellora-dx PRIVATE vx_parts)
target_link_options(vellora-dx PRIVATE -static -static-libgcc -static-libstdc++)

if(VX_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

# The download: `cpack` in the build folder writes vellora-dx-<version>-windows-x64.zip, one
# folder with the screen saver, the README (Japanese and English) and the licences: ours and
# those of the run-time libraries linked into the program (mingw-w64's asks to be shown).
install(TARGETS vellora-dx RUNTIME DESTINATION .)
install(FILES docs/windows/README.txt DESTINATION .)
install(FILES packaging/copyright DESTINATION licenses RENAME vellora-dx.txt)
foreach(runtime mingw-w64:mingw-w64-common gcc-runtime:gcc-mingw-w64-base)
  string(REPLACE ":" ";" runtime ${runtime})
  list(GET runtime 0 name)
  list(GET runtime 1 package)
  if(EXISTS /usr/share/doc/${package}/copyright)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses RENAME ${name}.txt)
  endif()
endforeach()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vellora-dx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)
