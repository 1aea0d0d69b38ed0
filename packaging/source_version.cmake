# The version and the date of this source, for the program's --version, the
# manual page, the changelog, the metainfo's release and the package.
#
#   a release, tagged vX.Y.Z            X.Y.Z
#   N commits after the tag vX.Y.Z      X.Y.Z+gitYYYYMMDD.HASH
#   before the first tag                the project's VERSION+gitYYYYMMDD.HASH
#   neither a checkout nor an archive   the project's VERSION
#
# YYYYMMDD is the commit's date (UTC) and HASH its first 7 hex digits, so
# that each commit has a version of its own that sorts after the release it
# follows. A tarball that `git archive` made has no .git, but its
# archive_commit.txt was filled in by git (export-subst), so it gets the
# same version as the checkout it came from. A "-" in a tag, as in v0.2.0-rc1,
# becomes "~", which sorts before the release.
#
# The date, EGACOLORS_SOURCE_EPOCH, is SOURCE_DATE_EPOCH when the builder
# sets it, otherwise the commit's, otherwise when the top CMakeLists.txt was
# last changed.
#
# Included by the top CMakeLists.txt after project(), or run on its own to
# print "VERSION EPOCH" for the source folder it lies in:
#   cmake -P packaging/source_version.cmake

# The commit the source folder is: its hash, its time and `git describe`
# against the release tags; empty when it is not a commit of its own.
function(egacolors_source_commit source_dir hash_var epoch_var describe_var)
  set(hash "")
  set(epoch "")
  set(describe "")
  set(commit "")
  # Only a checkout whose top is this folder: an unpacked tarball inside
  # some other repository is not that repository's commit.
  execute_process(COMMAND git rev-parse --show-toplevel WORKING_DIRECTORY ${source_dir}
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${source_dir}" source_real)
  endif()
  if(status EQUAL 0 AND top STREQUAL source_real)
    execute_process(COMMAND git log -1 "--format=%H %ct" WORKING_DIRECTORY ${source_dir}
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND git describe --tags --match v[0-9]* WORKING_DIRECTORY ${source_dir}
                    OUTPUT_VARIABLE describe OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  elseif(EXISTS ${source_dir}/packaging/archive_commit.txt)
    # "HASH TIME DESCRIBE" once git has filled it in; DESCRIBE is empty
    # before the first tag.
    file(STRINGS ${source_dir}/packaging/archive_commit.txt archived REGEX "^[0-9a-f]+ [0-9]+")
    if(archived MATCHES "^([0-9a-f]+ [0-9]+) ?(.*)$")
      set(commit ${CMAKE_MATCH_1})
      set(describe "${CMAKE_MATCH_2}")
    endif()
  endif()
  if(commit MATCHES "^([0-9a-f]+) ([0-9]+)$")
    set(hash ${CMAKE_MATCH_1})
    set(epoch ${CMAKE_MATCH_2})
  endif()
  set(${hash_var} "${hash}" PARENT_SCOPE)
  set(${epoch_var} "${epoch}" PARENT_SCOPE)
  set(${describe_var} "${describe}" PARENT_SCOPE)
endfunction()

# The UTC date of a time in seconds, in FORMAT (string(TIMESTAMP)'s).
function(egacolors_format_time seconds format out_var)
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${seconds})
  string(TIMESTAMP formatted "${format}" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${out_var} "${formatted}" PARENT_SCOPE)
endfunction()

function(egacolors_source_version source_dir project_version version_var epoch_var)
  egacolors_source_commit(${source_dir} hash commit_epoch describe)
  set(version ${project_version})
  if(hash)
    egacolors_format_time(${commit_epoch} "%Y%m%d" day)
    string(SUBSTRING ${hash} 0 7 short_hash)
    set(snapshot "+git${day}.${short_hash}")
    if(describe MATCHES "^v(.+)-[0-9]+-g[0-9a-f]+$")
      set(version "${CMAKE_MATCH_1}${snapshot}")
    elseif(describe MATCHES "^v(.+)$")
      set(version "${CMAKE_MATCH_1}")
    else()
      set(version "${project_version}${snapshot}")
    endif()
    string(REPLACE "-" "~" version "${version}")
  endif()
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    set(epoch "${commit_epoch}")
  endif()
  if(epoch STREQUAL "")
    file(TIMESTAMP ${source_dir}/CMakeLists.txt epoch "%s" UTC)
  endif()
  set(${version_var} "${version}" PARENT_SCOPE)
  set(${epoch_var} "${epoch}" PARENT_SCOPE)
endfunction()

# A new commit or a new tag configures the build again, for its version.
function(egacolors_reconfigure_on_new_commits source_dir)
  foreach(git_path logs/HEAD refs/tags packed-refs)
    execute_process(COMMAND git rev-parse --git-path ${git_path} WORKING_DIRECTORY ${source_dir}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND path)
      get_filename_component(path "${path}" ABSOLUTE BASE_DIR ${source_dir})
      if(EXISTS "${path}")
        set_property(DIRECTORY ${source_dir} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
      endif()
    endif()
  endforeach()
endfunction()

get_filename_component(egacolors_source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS ${egacolors_source_dir}/CMakeLists.txt project_line REGEX "^project\\(egacolors VERSION ")
  string(REGEX MATCH "VERSION ([0-9.]+)" project_line "${project_line}")
  egacolors_source_version(${egacolors_source_dir} ${CMAKE_MATCH_1} version epoch)
  message("${version} ${epoch}")
else()
  egacolors_source_version(${egacolors_source_dir} ${PROJECT_VERSION} EGACOLORS_VERSION EGACOLORS_SOURCE_EPOCH)
  egacolors_reconfigure_on_new_commits(${egacolors_source_dir})
  message(STATUS "egacolors ${EGACOLORS_VERSION}")
endif()
