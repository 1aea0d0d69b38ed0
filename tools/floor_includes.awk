# Reads the header tree that the compiler printed for one source (-H: one
# line per header it opened, ". path" with one dot per level) and prints one
# line for each header that a file of a floor may not include, naming the
# file, the line where an include line names the header, and the rule.
# Run by tools/floor_includes.sh, which passes
#   source_dir  binary_dir  cwd  source            (the compiled file)
#   include_dirs       the folders headers are found in, joined by ':'
#   cxx_library_dirs   those of them that hold the C++ library's headers
#
# A file's floor is its folder, and a new folder under hosts/ is a host:
#
#   files in          may include headers of
#   console/          console/
#   toolkit/          console/ toolkit/
#   app/              console/ toolkit/ app/
#   hosts/script/     console/ hosts/script/
#   hosts/*.h|cpp,    console/ hosts/script/ hosts/ hosts/printer/
#   hosts/printer/
#   hosts/posix/      what hosts/ may, and hosts/posix/
#   hosts/<host>/     what hosts/posix/ may, and hosts/<host>/
#
# and every floor the generated files of the build tree. Of the system's
# headers console/ and toolkit/ may include the C++ standard library's
# alone, app/ that and nlohmann's JSON; SDL's headers belong to hosts/sdl/,
# emscripten's to hosts/web/. Files elsewhere (main.cpp, tests/, tools/) and
# the generated ones may include anything.
#
# The compiler opens a header once per source: a header included a second
# time is checked where it was first included, in this source or another.

BEGIN {
  source_dir = normal(source_dir)
  binary_dir = normal(binary_dir)
  folder_count = split(include_dirs, folders, ":")
  for (i = 1; i <= folder_count; i++) folders[i] = normal(folders[i])
  library_count = split(cxx_library_dirs, library_folders, ":")
  for (i = 1; i <= library_count; i++) is_library_folder[normal(library_folders[i])] = 1
  split("assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h " \
        "setjmp.h signal.h stdalign.h stdarg.h stdbool.h stddef.h stdint.h stdio.h stdlib.h string.h " \
        "tgmath.h time.h uchar.h wchar.h wctype.h", c_headers, " ")
  for (i in c_headers) is_c_library_header[c_headers[i]] = 1

  may["console"] = "console"
  may["toolkit"] = "console toolkit"
  may["app"] = "console toolkit app"
  may["hosts/script"] = "console hosts/script"
  may["hosts"] = "console hosts/script hosts hosts/printer"
  may["hosts/printer"] = may["hosts"]
  may["hosts/posix"] = may["hosts"] " hosts/posix"
  system_headers["console"] = "the C++ standard library"
  system_headers["toolkit"] = "the C++ standard library"
  system_headers["app"] = "the C++ standard library|nlohmann/"

  stack[0] = normal(source)
}

# A path without "." and ".." and doubled slashes, absolute.
function normal(path,   count, parts, kept, depth, i, result) {
  if (path !~ /^\//) path = cwd "/" path
  count = split(path, parts, "/")
  depth = 0
  for (i = 1; i <= count; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == "..") {
      if (depth > 0) depth--
      continue
    }
    kept[++depth] = parts[i]
  }
  result = ""
  for (i = 1; i <= depth; i++) result = result "/" kept[i]
  return result == "" ? "/" : result
}

function is_below(path, folder) { return folder != "/" && index(path, folder "/") == 1 }

# The floor of a file of the source tree, from its path below it: a folder
# of the table above, "generated" for the build tree's generated files,
# "free" for the files outside the floors, "system" for everything else.
function floor_of(path,   relative, parts) {
  if (is_below(path, binary_dir)) {
    return is_below(path, binary_dir "/generated") ? "generated" : "system"
  }
  if (!is_below(path, source_dir)) return "system"
  relative = substr(path, length(source_dir) + 2)
  if (relative ~ /^(console|toolkit|app)\//) return substr(relative, 1, index(relative, "/") - 1)
  if (relative !~ /^hosts\//) return "free"
  if (relative !~ /^hosts\/[^\/]+\//) return "hosts"
  split(relative, parts, "/")
  return "hosts/" parts[2]
}

function is_host(floor) { return floor ~ /^hosts\// && !(floor in may) }

function floors_allowed(floor) { return is_host(floor) ? may["hosts/posix"] " " floor : may[floor] }

function allows(floor, included,   allowed, count, i) {
  if (included == "generated") return 1
  count = split(floors_allowed(floor), allowed, " ")
  for (i = 1; i <= count; i++) {
    if (allowed[i] == included) return 1
  }
  return 0
}

# A path below the source or build folder, for messages.
function shown(path) {
  if (is_below(path, binary_dir)) return substr(path, length(binary_dir) + 2)
  if (is_below(path, source_dir)) return substr(path, length(source_dir) + 2)
  return path
}

# A system header's name as an include line spells it: its path below the
# deepest include folder that holds it.
function header_name(path,   best, i) {
  best = ""
  for (i = 1; i <= folder_count; i++) {
    if (is_below(path, folders[i]) && length(folders[i]) > length(best)) best = folders[i]
  }
  return best == "" ? path : substr(path, length(best) + 2)
}

function is_standard_header(path, name,   folder) {
  if (name in is_c_library_header) return 1
  folder = path
  sub(/\/[^\/]*$/, "", folder)
  return index(name, "/") == 0 && (folder in is_library_folder)
}

# Why FLOOR may not include the system header at PATH, or "".
function system_refusal(floor, path,   name) {
  name = header_name(path)
  if (name ~ /^SDL2?\// || name ~ /^SDL[^\/]*\.h$/) return floor == "hosts/sdl" ? "" : "SDL's headers belong to hosts/sdl/"
  if (name ~ /^emscripten(\/|\.h$)/) return floor == "hosts/web" ? "" : "emscripten's headers belong to hosts/web/"
  if (!(floor in system_headers) || is_standard_header(path, name)) return ""
  if (floor == "app" && name ~ /^nlohmann\//) return ""
  return rule(floor)
}

function rule(floor,   items, count, allowed, i, text) {
  count = split(floors_allowed(floor), allowed, " ")
  for (i = 1; i <= count; i++) items[i] = allowed[i] "/"
  items[++count] = "generated/"
  if (floor in system_headers) {
    split(system_headers[floor], allowed, "|")
    for (i = 1; i in allowed; i++) items[++count] = allowed[i]
  } else {
    items[++count] = "system headers"
  }
  text = items[1]
  for (i = 2; i <= count; i++) text = text (i < count ? ", " : " and ") items[i]
  return floor "/ may include only " text
}

# The line of FILE whose include line names the header at PATH, or 0 (an
# include through a macro names none).
function include_line(file, path,   base, line, number, found) {
  base = path
  sub(/^.*\//, "", base)
  number = 0
  found = 0
  while (!found && (getline line < file) > 0) {
    number++
    if (line ~ /^[ \t]*#[ \t]*include/ && spells(line, base)) found = number
  }
  close(file)
  return found
}

function spells(line, base,   start, end) {
  for (start = 1; start <= 3; start++) {
    for (end = 1; end <= 2; end++) {
      if (index(line, substr("/\"<", start, 1) base substr("\">", end, 1))) return 1
    }
  }
  return 0
}

function refuse(includer, path, why,   line, name) {
  line = include_line(includer, path)
  name = floor_of(path) == "system" ? "<" header_name(path) ">" : shown(path)
  print shown(includer) (line ? ":" line : "") ": includes " name ": " why
}

/^\.+ / {
  depth = index($0, " ") - 1
  path = normal(substr($0, depth + 2))
  stack[depth] = path
  includer = stack[depth - 1]
  floor = floor_of(includer)
  if (floor == "system" || floor == "free" || floor == "generated") next
  included = floor_of(path)
  if (included == "system") {
    why = system_refusal(floor, path)
    if (why != "") refuse(includer, path, why)
  } else if (!allows(floor, included)) {
    refuse(includer, path, rule(floor))
  }
}
