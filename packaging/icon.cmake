# The program's icon, drawn at build time by tools/icon_gen.cpp from the
# adapter's colour table: compiled into the window host as the window's
# icon, and written as the icon theme's files that packaging/ installs.
# Included from the top-level CMakeLists.txt once the window host's library
# exists, so that the generated source can join it.

# The desktop's name for the program, used for its desktop entry, its
# AppStream metainfo and its icon: reverse-DNS under the code-hosting
# namespace of the project's own name.
set(EGACOLORS_APP_ID io.github.egacolors.egacolors)
set(EGACOLORS_ICON_SIZES 16 22 24 32 48 64 128 256)
set(EGACOLORS_ICON_DIR ${CMAKE_BINARY_DIR}/generated/icons)

add_executable(icon_gen ${CMAKE_SOURCE_DIR}/tools/icon_gen.cpp)
target_include_directories(icon_gen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(icon_gen PRIVATE PNG::PNG)

set(EGACOLORS_WINDOW_ICON_CPP ${EGACOLORS_ICON_DIR}/window_icon_pixels.cpp)
set(EGACOLORS_ICON_FILES ${EGACOLORS_ICON_DIR}/hicolor/scalable/apps/${EGACOLORS_APP_ID}.svg)
foreach(size ${EGACOLORS_ICON_SIZES})
  list(APPEND EGACOLORS_ICON_FILES ${EGACOLORS_ICON_DIR}/hicolor/${size}x${size}/apps/${EGACOLORS_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${EGACOLORS_WINDOW_ICON_CPP} ${EGACOLORS_ICON_FILES}
  COMMAND icon_gen ${EGACOLORS_APP_ID} ${EGACOLORS_ICON_DIR} ${EGACOLORS_ICON_SIZES}
  DEPENDS icon_gen
  COMMENT "Drawing the icon")
# The window host waits for this target, so that the icon is drawn once.
add_custom_target(egacolors_icons DEPENDS ${EGACOLORS_WINDOW_ICON_CPP} ${EGACOLORS_ICON_FILES})
target_sources(egacolors_sdl PRIVATE ${EGACOLORS_WINDOW_ICON_CPP})
add_dependencies(egacolors_sdl egacolors_icons)

# All images go into the window's icon property on X11, through Xlib.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(egacolors_sdl PRIVATE PkgConfig::X11)
