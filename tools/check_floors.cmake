# Fails, naming the file and the line, when a source includes a header of a
# floor above its own or of another host. Run as
#   cmake -DROOT=<source folder> [-DSTAMP=<file to touch>] -P check_floors.cmake
#
#   files in         may include headers of
#   console/         console/
#   toolkit/         console/ toolkit/
#   app/             console/ toolkit/ app/
#   hosts/script/    console/ hosts/script/
#   hosts/*.h|cpp,   console/ hosts/ hosts/script/ hosts/printer/
#   hosts/printer/
#   hosts/<host>/    what hosts/*.h may include, and hosts/<host>/
#
# SDL's headers belong to hosts/sdl/ and emscripten's to hosts/web/ alone.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_floors.cmake needs -DROOT=<source folder>")
endif()

set(shared_hosts "console/" "hosts/" "hosts/script/" "hosts/printer/")
set(floors console toolkit app hosts/script hosts/printer hosts/headless hosts/sdl hosts/web hosts/terminal hosts)
set(allowed_console "console/")
set(allowed_toolkit "console/" "toolkit/")
set(allowed_app "console/" "toolkit/" "app/")
set(allowed_hosts/script "console/" "hosts/script/")
set(allowed_hosts/printer ${shared_hosts})
set(allowed_hosts ${shared_hosts})
foreach(host headless sdl web terminal)
  set(allowed_hosts/${host} ${shared_hosts} "hosts/${host}/")
endforeach()

# The folder of an included path: "hosts/" for hosts/run_record.h,
# "hosts/sdl/" for hosts/sdl/sdl_host.h, "console/" for console/frame.h.
function(include_folder path out)
  string(REGEX MATCH "^(.*/)[^/]*$" matched "${path}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

set(violations "")
foreach(floor ${floors})
  if(floor STREQUAL "hosts")
    file(GLOB sources "${ROOT}/hosts/*.h" "${ROOT}/hosts/*.cpp")
  else()
    file(GLOB_RECURSE sources "${ROOT}/${floor}/*.h" "${ROOT}/${floor}/*.cpp")
  endif()
  foreach(source ${sources})
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    # One list element a line: the characters that CMake's lists treat
    # specially are blanked first, so that the line numbers hold.
    file(READ "${source}" content)
    string(REGEX REPLACE "[][;\\]" " " content "${content}")
    string(REPLACE "\n" ";" all_lines "${content}")
    set(number 0)
    foreach(line IN LISTS all_lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(kind "${CMAKE_MATCH_1}")
      set(path "${CMAKE_MATCH_2}")
      if(kind STREQUAL "<")
        if(path MATCHES "^SDL" AND NOT floor STREQUAL "hosts/sdl")
          string(APPEND violations "${name}:${number}: includes <${path}>: SDL belongs to hosts/sdl/\n")
        elseif(path MATCHES "^emscripten" AND NOT floor STREQUAL "hosts/web")
          string(APPEND violations "${name}:${number}: includes <${path}>: emscripten belongs to hosts/web/\n")
        endif()
        continue()
      endif()
      include_folder("${path}" folder)
      # Only the project's own floors are checked (generated files and the
      # like have folders of their own).
      if(NOT folder MATCHES "^(console|toolkit|app|hosts)/")
        continue()
      endif()
      if(NOT folder IN_LIST allowed_${floor})
        string(REPLACE ";" " " may "${allowed_${floor}}")
        string(APPEND violations "${name}:${number}: includes ${path}: ${floor}/ may include only ${may}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message("${violations}")
  message(FATAL_ERROR "Includes that cross the floors (above): the build stops.")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
