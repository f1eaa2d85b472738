# The Linux back end of the platform layer: Qt, SDL2_mixer, libcdio, libheif, libwebp, libjpeg,
# exiv2 and X11.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/resources)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer)
pkg_check_modules(CDIO REQUIRED IMPORTED_TARGET libcdio libcdio_cdda libcdio_paranoia)
pkg_check_modules(PICTURES REQUIRED IMPORTED_TARGET libheif libwebp libwebpdemux libjpeg)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET exiv2)
find_package(X11 REQUIRED)
find_package(Threads REQUIRED)

file(GLOB VX_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/qt/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/qt/*.h)
file(GLOB VX_UI CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.ui)
file(GLOB VX_QRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.qrc)
add_library(vx_platform STATIC ${VX_PLATFORM_COMMON} ${VX_PLATFORM_SOURCES} ${VX_UI} ${VX_QRC})
target_link_libraries(vx_platform PRIVATE
  Qt6::Core Qt6::Gui Qt6::Widgets PkgConfig::SDL2 PkgConfig::CDIO PkgConfig::PICTURES
  PkgConfig::EXIV2 X11::X11
  Threads::Threads)

