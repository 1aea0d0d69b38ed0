# Run by CPack once the package's files are staged (CPACK_PRE_BUILD_SCRIPTS):
# every folder in the package is readable by everyone, 0755, whatever the
# umask of whoever built it; the installation rules set the files' modes.
# CPack makes the staging folder's first folders itself, before any rule.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(CHMOD "${folder}" DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
