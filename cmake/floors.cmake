# What every build of the program has, the desktop program's and the web
# page's: the console, the toolkit and the script language as libraries
# (${GLYPHS_CPP} must name the glyph tables), and the check of the floors.
#
# Each floor and each host is a library of its own, linked downward only:
#   egacolors_app -> egacolors_toolkit -> egacolors_console
#   egacolors_<host> -> egacolors_hosts_posix -> egacolors_hosts -> egacolors_script -> egacolors_console
# where every folder of hosts/ but script/, printer/ and posix/ is a host,
# whose library is egacolors_<folder>. Two checks hold the floors:
#   - once everything is configured, each floor library's links are read,
#     and one that links a floor above it, another host or SDL outside the
#     window host stops the configuration;
#   - every source of those libraries is compiled through
#     tools/floor_includes.sh, which has the compiler resolve its headers
#     first and stops the build at a header the including file's floor may
#     not use (the rules are in tools/floor_includes.awk).
# Both take the hosts from the folders under hosts/: a new folder is a host.

set(EGACOLORS_FLOOR_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/../tools/floor_includes.sh)
cmake_path(NORMAL_PATH EGACOLORS_FLOOR_INCLUDES)

# The floor libraries below the hosts, each with the floor libraries it may
# link; every host may link what egacolors_hosts_posix may, and that.
set(EGACOLORS_FLOOR_LIBRARIES egacolors_console egacolors_toolkit egacolors_app egacolors_script egacolors_hosts
    egacolors_hosts_posix)
set(egacolors_console_may_link "")
set(egacolors_toolkit_may_link egacolors_console)
set(egacolors_app_may_link egacolors_console egacolors_toolkit)
set(egacolors_script_may_link egacolors_console)
set(egacolors_hosts_may_link egacolors_console egacolors_script)
set(egacolors_hosts_posix_may_link egacolors_console egacolors_script egacolors_hosts)

# The host libraries: egacolors_<folder> for each folder of hosts/ that is
# not one of the shared ones.
function(egacolors_host_libraries out)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/hosts ${CMAKE_SOURCE_DIR}/hosts/*)
  set(hosts "")
  foreach(entry ${entries})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/hosts/${entry} AND NOT entry MATCHES "^(script|printer|posix)$")
      list(APPEND hosts egacolors_${entry})
    endif()
  endforeach()
  set(${out} ${hosts} PARENT_SCOPE)
endfunction()

# The folders the compiler finds its own headers in, and those of them that
# hold the C++ library's (where <vector> and <cstddef> are), for the include
# check, joined by ':'.
function(egacolors_compiler_include_dirs system_out library_out)
  set(dirs ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  # Emscripten's toolchain file leaves CMake's list empty: the compiler
  # tells its search list itself.
  if(NOT dirs)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -x c++ -E -v -o /dev/null /dev/null
                    OUTPUT_QUIET ERROR_VARIABLE search)
    string(REGEX MATCH "search starts here:\n(.*)End of search list" search "${search}")
    string(REGEX MATCHALL "[^\n]+" lines "${CMAKE_MATCH_1}")
    foreach(line ${lines})
      if(line MATCHES "^ +(/.*)$")
        list(APPEND dirs ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
  set(system "")
  set(library "")
  foreach(dir ${dirs})
    list(APPEND system ${dir})
    if(EXISTS ${dir}/vector AND EXISTS ${dir}/cstddef)
      list(APPEND library ${dir})
    endif()
  endforeach()
  if(NOT library)
    message(FATAL_ERROR "The floors check finds no C++ library headers in the compiler's include folders "
                        "(${dirs})")
  endif()
  string(REPLACE ";" ":" system "${system}")
  string(REPLACE ";" ":" library "${library}")
  set(${system_out} ${system} PARENT_SCOPE)
  set(${library_out} ${library} PARENT_SCOPE)
endfunction()

# Every floor library that LIBRARY links, directly, that it may not link; and
# SDL outside the window host.
function(egacolors_check_links library may_link floors out)
  get_target_property(private ${library} LINK_LIBRARIES)
  get_target_property(public ${library} INTERFACE_LINK_LIBRARIES)
  set(refused "")
  foreach(entry ${private} ${public})
    # Names inside generator expressions ($<LINK_ONLY:...>) count too.
    string(REGEX MATCHALL "[A-Za-z0-9_]+(::[A-Za-z0-9_]+)*" names "${entry}")
    foreach(name ${names})
      if(name IN_LIST floors AND NOT name STREQUAL library AND NOT name IN_LIST may_link)
        list(APPEND refused ${name})
      elseif(name MATCHES "SDL" AND NOT library STREQUAL "egacolors_sdl")
        list(APPEND refused ${name})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES refused)
  set(${out} ${refused} PARENT_SCOPE)
endfunction()

# Run once the top-level CMakeLists.txt is read, when every library exists.
function(egacolors_check_floors)
  egacolors_host_libraries(hosts)
  egacolors_compiler_include_dirs(system_dirs library_dirs)
  set(floors ${EGACOLORS_FLOOR_LIBRARIES} ${hosts})
  set(problems "")
  foreach(library ${floors})
    if(NOT TARGET ${library})
      continue()
    endif()
    if(library IN_LIST hosts)
      set(may_link ${egacolors_hosts_posix_may_link} egacolors_hosts_posix)
    else()
      set(may_link ${${library}_may_link})
    endif()
    egacolors_check_links(${library} "${may_link}" "${floors}" refused)
    foreach(name ${refused})
      if(name MATCHES "SDL")
        string(APPEND problems "  ${library} links ${name}: SDL belongs to egacolors_sdl\n")
      else()
        string(REPLACE ";" ", " allowed "${may_link}")
        if(allowed)
          set(allowed "only ${allowed}")
        else()
          set(allowed "no other floor")
        endif()
        string(APPEND problems "  ${library} links ${name}: ${library} may link ${allowed}\n")
      endif()
    endforeach()
    # Launchers already set (ccache) run after the check, with the compiler.
    get_target_property(launcher ${library} CXX_COMPILER_LAUNCHER)
    if(NOT launcher)
      set(launcher "")
    endif()
    set_property(TARGET ${library} PROPERTY CXX_COMPILER_LAUNCHER
      sh ${EGACOLORS_FLOOR_INCLUDES} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${system_dirs} ${library_dirs} --
      ${launcher})
  endforeach()
  if(problems)
    message(FATAL_ERROR "Libraries that link across the floors:\n${problems}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL egacolors_check_floors)

function(egacolors_floor_library name)
  add_library(${name} STATIC ${ARGN})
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
