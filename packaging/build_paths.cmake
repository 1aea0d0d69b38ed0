# EGACOLORS_MAP_BUILD_PATHS (make deb turns it on): the program names its
# source folder "." and its build folder "build-deb", wherever they are, in
# its debugging information and in the file names that assertions print, so
# that where a package was built leaves no trace in it. Each map is one
# argument to the compiler, so folders with spaces in their names are mapped
# as well. The build folder's map comes last, and so wins for the generated
# sources even when the build folder lies inside the source folder.
option(EGACOLORS_MAP_BUILD_PATHS "Name the source and build folders . and build-deb in what is compiled" OFF)
if(EGACOLORS_MAP_BUILD_PATHS)
  add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build-deb")
endif()
