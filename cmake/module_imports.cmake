# Writes what a program that links the C++ run time in and lends it to its
# modules (see "The program and the window's module" in CMakeLists.txt)
# needs to know of a module's objects:
# - OUTPUT, a linker script: the run time's symbols that the module's
#   objects leave undefined, named in EXTERN so that the linker takes them
#   from the static library even where the program itself never calls
#   them. Symbols of the program's own objects may be named too, which
#   changes nothing.
# - DYNAMIC_LIST, a list for the linker's --dynamic-list: the C++ symbols
#   the module's objects name at all, the ones they leave undefined and the
#   ones they define, which are the only ones the program has to export.
#   The module's own copies of inline functions, vtables and type
#   information are named so that the program's copy still stands for
#   both, as when the program exported everything; the rest of the program
#   stays out of its dynamic symbol table, which the loader searches for
#   every symbol of every library, and the linker can drop what nothing
#   reaches.
# Run as a script:
#   cmake -DNM=nm -DOUTPUT=imports.ld -DDYNAMIC_LIST=exports.list -DOBJECTS=a.o;b.o -P module_imports.cmake
foreach(variable NM OUTPUT DYNAMIC_LIST OBJECTS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "module_imports.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${NM} --format=posix ${OBJECTS} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not list the module's symbols")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(undefined "")
set(named "")
foreach(line ${lines})
  # "name type [value size]", after the "file.o:" header lines. The C++
  # names (mangled, _Z...) and the run time's C entry points (__cxa_*,
  # __gxx_*, __dynamic_cast); the rest is the C library's, SDL's and X11's,
  # and the module's own C entry point. Local symbols (the lower-case
  # types but the weak u, v and w) are the module's alone.
  if(line MATCHES "^(_Z[^ ]*|__cxa_[^ ]*|__gxx_[^ ]*|__dynamic_cast) ([A-Zuvw])( |$)")
    list(APPEND named ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_2 STREQUAL "U")
      list(APPEND undefined ${CMAKE_MATCH_1})
    endif()
  endif()
endforeach()
foreach(list undefined named)
  list(REMOVE_DUPLICATES ${list})
  list(SORT ${list})
endforeach()
list(JOIN undefined "\n  " joined)
set(script "/* What the window's module takes from the program's C++ run time. */\nEXTERN(\n  ${joined}\n)\n")
file(WRITE ${OUTPUT} "${script}")
list(JOIN named ";\n  " joined)
file(WRITE ${DYNAMIC_LIST} "/* What the program exports: the symbols the window's module names. */\n{\n  ${joined};\n};\n")
