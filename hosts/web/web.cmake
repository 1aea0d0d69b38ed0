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
# Asyncify (see ASYNCIFY_REMOVE_LIST below). Its control flow needs exceptions: emscripten's JavaScript ones,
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

# nlohmann's JSON, a library of headers only, writes the colour list's
# JSON export. Emscripten's sysroot does not see the system's headers, so
# the page's build gets a copy of that one folder.
find_path(EGACOLORS_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT EGACOLORS_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp is missing: install the Debian package nlohmann-json3-dev")
endif()
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(COPY ${EGACOLORS_JSON_INCLUDE}/nlohmann DESTINATION ${WEB_INCLUDE})

add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The floors check, the console, the toolkit, the script language and the
# shared host code, as in the native build.
include(cmake/floors.cmake)

# The whole app, the colour exporter behind the page's colour downloads included.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
egacolors_floor_library(egacolors_app ${APP_SOURCES})
target_link_libraries(egacolors_app PUBLIC egacolors_toolkit)
target_include_directories(egacolors_app SYSTEM PRIVATE ${WEB_INCLUDE})
# The screens, the toolkit and the script language run once per key and
# are mostly calls in a row: compiled for size, which keeps the page small,
# while the console and the hosts, which draw every pixel, stay fast.
target_compile_options(egacolors_app PRIVATE -Os)
target_compile_options(egacolors_toolkit PRIVATE -Os)
target_compile_options(egacolors_script PRIVATE -Os)

# The page's host: what the shared host code leaves to a host, on a canvas;
# it writes no files, starts no processes and sees no signals, so nothing of
# hosts/posix/ comes into the page.
file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS hosts/web/*.cpp)
egacolors_floor_library(egacolors_web ${WEB_HOST_SOURCES})
target_link_libraries(egacolors_web PUBLIC egacolors_hosts)

# The program is linked as emscripten's page with its script and its
# WebAssembly beside it (build-web/parts/), and hosts/web/pack_page.mjs then
# joins them into the one offline page, the WebAssembly gzipped inside it,
# the script's local names shortened (with the JavaScript parser and
# mangler that come with emscripten: its closure compiler is not in
# Debian's package and would have to be downloaded),
# with the program's icon from the native build as its favicon. The HTML
# minifier of this toolchain fails on the page, so it is left as written.
set(PAGE_TEMPLATE ${CMAKE_SOURCE_DIR}/hosts/web/page.html)
set(PAGE_SCRIPT ${CMAKE_SOURCE_DIR}/hosts/web/page.js)
set(PAGE_UNPACK ${CMAKE_SOURCE_DIR}/hosts/web/page_unpack.js)
set(PAGE_PACKER ${CMAKE_SOURCE_DIR}/hosts/web/pack_page.mjs)
# The functions Asyncify need not instrument, as name patterns, one a line:
# none of them can be on the stack when the program sleeps (the standard
# library's strings, containers, allocation, formatting and exception
# matching; the JSON writer; the picture's scaler; what the page's host
# does between waits). Everything that can reach a wait, an error's trap
# included, stays instrumented. A sleeping function listed here stops the
# program with "unreachable" at its first wait, which fails the page's
# tour of every screen (tests/web/page_test.mjs).
set(ASYNCIFY_REMOVE_LIST ${CMAKE_SOURCE_DIR}/hosts/web/asyncify_remove.txt)
get_filename_component(EGACOLORS_NATIVE_BUILD ${EGACOLORS_GLYPH_TABLE_GEN} DIRECTORY)
set(EGACOLORS_ICON_SVG ${EGACOLORS_NATIVE_BUILD}/generated/icons/hicolor/scalable/apps/io.github.egacolors.egacolors.svg
    CACHE FILEPATH "The program's icon as SVG, drawn by a native build (target egacolors_icons); the page's favicon")
find_program(EGACOLORS_NODE node REQUIRED)
set(PARTS ${CMAKE_BINARY_DIR}/parts)
add_executable(egacolors_program web_main.cpp)
set_target_properties(egacolors_program PROPERTIES OUTPUT_NAME egacolors SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${PARTS}
                                                   LINK_DEPENDS "${PAGE_TEMPLATE};${PAGE_SCRIPT};${ASYNCIFY_REMOVE_LIST}")
target_link_libraries(egacolors_program PRIVATE egacolors_app egacolors_web)
# emscripten's compact allocator: the program makes few and small
# allocations while it runs (the title's CPU is the same), and the smaller
# allocator leaves less to unpack and compile before the first picture
# (4 KB less page).
target_link_options(egacolors_program PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@${ASYNCIFY_REMOVE_LIST}
  -sMINIFY_HTML=0 -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc
  --shell-file ${PAGE_TEMPLATE} --pre-js ${PAGE_SCRIPT})
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/egacolors.html
  COMMAND ${EGACOLORS_NODE} ${PAGE_PACKER} ${PARTS}/egacolors.html ${PARTS}/egacolors.js ${PARTS}/egacolors.wasm
          ${PAGE_UNPACK} ${EGACOLORS_ICON_SVG} ${EMSCRIPTEN_ROOT_PATH}/third_party/terser/terser.js ${CMAKE_BINARY_DIR}/egacolors.html
  DEPENDS egacolors_program ${PAGE_PACKER} ${PAGE_UNPACK} ${EGACOLORS_ICON_SVG}
  COMMENT "Packing the page into one file")
add_custom_target(egacolors ALL DEPENDS ${CMAKE_BINARY_DIR}/egacolors.html)
