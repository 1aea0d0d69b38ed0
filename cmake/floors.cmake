# What every build of the program has, the desktop program's and the web
# page's: the floors check, and the console, the toolkit and the script
# language and the shared host code as libraries (${GLYPHS_CPP} must name
# the glyph tables).
#
# Each floor and each host is a library of its own, linked downward only:
#   app -> toolkit -> console
#   hosts/<host> -> [hosts/posix ->] hosts -> hosts/script, console
# and no file may include a header of a floor above its own or of another
# host (tools/check_floors.cmake, run before anything is compiled).
file(GLOB_RECURSE FLOOR_SOURCES CONFIGURE_DEPENDS
  console/*.h console/*.cpp toolkit/*.h toolkit/*.cpp app/*.h app/*.cpp hosts/*.h hosts/*.cpp)
set(FLOORS_STAMP ${CMAKE_BINARY_DIR}/floors.checked)
add_custom_command(
  OUTPUT ${FLOORS_STAMP}
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${FLOORS_STAMP}
          -P ${CMAKE_SOURCE_DIR}/tools/check_floors.cmake
  DEPENDS ${FLOOR_SOURCES} ${CMAKE_SOURCE_DIR}/tools/check_floors.cmake
  COMMENT "Checking that includes keep to the floors")
add_custom_target(egacolors_floors DEPENDS ${FLOORS_STAMP})

function(egacolors_floor_library name)
  add_library(${name} STATIC ${ARGN})
  add_dependencies(${name} egacolors_floors)
endfunction()

file(GLOB CONSOLE_SOURCES CONFIGURE_DEPENDS console/*.cpp)
egacolors_floor_library(egacolors_console ${CONSOLE_SOURCES} ${GLYPHS_CPP})
target_include_directories(egacolors_console PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB TOOLKIT_SOURCES CONFIGURE_DEPENDS toolkit/*.cpp)
egacolors_floor_library(egacolors_toolkit ${TOOLKIT_SOURCES})
target_link_libraries(egacolors_toolkit PUBLIC egacolors_console)

# The script language and its player, for every host.
file(GLOB SCRIPT_SOURCES CONFIGURE_DEPENDS hosts/script/*.cpp)
egacolors_floor_library(egacolors_script ${SCRIPT_SOURCES})
target_link_libraries(egacolors_script PUBLIC egacolors_console)

# What every host shares, and nothing of the operating system: the common
# host, the run record, frame timing, letterbox geometry, sharp scaling,
# packed pixels, the square wave, the simulated and unconnected printers.
# Files, processes, devices, signals, PNG and JSON are hosts/posix/'s.
file(GLOB HOST_SOURCES CONFIGURE_DEPENDS hosts/*.cpp hosts/printer/*.cpp)
egacolors_floor_library(egacolors_hosts ${HOST_SOURCES})
target_link_libraries(egacolors_hosts PUBLIC egacolors_script egacolors_console)
