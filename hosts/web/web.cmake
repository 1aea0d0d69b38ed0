# The program as one offline web page, build-web/egacolors.html (make web):
# the same console, toolkit, app and shared host sources as the desktop
# program, compiled with emscripten and joined to the page's host. The
# top-level CMakeLists.txt hands over here when configured with emcmake.
#
# Nothing here downloads: no emscripten ports (SDL, libpng, zlib), and the
# glyph tables come from the native build's generator, which reads the
# fonts with FreeType:
#   emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
#     -DEGACOLORS_GLYPH_TABLE_GEN=$PWD/build/glyph_table_gen
#   cmake --build build-web
# Emscripten's optimiser runs on Node and needs Debian's node-acorn; a Node
# from outside Debian finds it with NODE_PATH=/usr/share/nodejs (make web
# sets it).
#
# The program blocks in its waits, so the page suspends it there with
# Asyncify. Its control flow needs exceptions: emscripten's JavaScript ones,
# since WebAssembly exceptions and Asyncify do not go together in this
# toolchain's optimiser.

set(EGACOLORS_GLYPH_TABLE_GEN "" CACHE FILEPATH
    "The glyph table generator of a native build; the page's glyphs are made with it")
if(NOT IS_ABSOLUTE "${EGACOLORS_GLYPH_TABLE_GEN}" OR NOT EXISTS "${EGACOLORS_GLYPH_TABLE_GEN}")
  message(FATAL_ERROR "The page needs the native glyph generator: build the target glyph_table_gen natively "
                      "and configure with -DEGACOLORS_GLYPH_TABLE_GEN=<that build's absolute path>/glyph_table_gen (make web does)")
endif()

set(EGACOLORS_FONT_DIR "/usr/share/fonts/pc" CACHE PATH "Where the fonts-pc fonts are")
set(EGA_FONT "${EGACOLORS_FONT_DIR}/Px_IBM_EGA8.ttf")
set(CGA_FONT "${EGACOLORS_FONT_DIR}/Px_IBM_CGA.ttf")
set(GLYPHS_CPP ${CMAKE_BINARY_DIR}/generated/glyphs.cpp)
add_custom_command(
  OUTPUT ${GLYPHS_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${EGACOLORS_GLYPH_TABLE_GEN} ${EGA_FONT} ${CGA_FONT} ${GLYPHS_CPP}
  DEPENDS ${EGACOLORS_GLYPH_TABLE_GEN} ${EGA_FONT} ${CGA_FONT}
  COMMENT "Rasterising the code page 437 glyphs with the native generator")

add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The floors check, the console, the toolkit, the script language and the
# shared host code, as in the native build.
include(cmake/floors.cmake)

# The page offers no --colors, so it has no palette exporter.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX "/app/palette_export\\.cpp$")
egacolors_floor_library(egacolors_app ${APP_SOURCES})
target_link_libraries(egacolors_app PUBLIC egacolors_toolkit)

# The page's host: what the shared host code leaves to a host, on a canvas;
# it writes no files, starts no processes and sees no signals, so nothing of
# hosts/posix/ comes into the page.
file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS hosts/web/*.cpp)
egacolors_floor_library(egacolors_web ${WEB_HOST_SOURCES})
target_link_libraries(egacolors_web PUBLIC egacolors_hosts)

set(PAGE_TEMPLATE ${CMAKE_SOURCE_DIR}/hosts/web/page.html)
set(PAGE_SCRIPT ${CMAKE_SOURCE_DIR}/hosts/web/page.js)
add_executable(egacolors web_main.cpp)
set_target_properties(egacolors PROPERTIES SUFFIX ".html" LINK_DEPENDS "${PAGE_TEMPLATE};${PAGE_SCRIPT}")
target_link_libraries(egacolors PRIVATE egacolors_app egacolors_web)
# One file with the WebAssembly inside (SINGLE_FILE); the HTML minifier of
# this toolchain fails on the page, so it is left as written.
target_link_options(egacolors PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sSINGLE_FILE=1 -sMINIFY_HTML=0 -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  --shell-file ${PAGE_TEMPLATE} --pre-js ${PAGE_SCRIPT})
