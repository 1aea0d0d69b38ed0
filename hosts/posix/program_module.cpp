#include "hosts/posix/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

namespace ega {
namespace {

// The folders as absolute paths, those relative to the program's folder
// made so, each with the ".." of an installed program's "../lib" taken out.
Expected<std::vector<std::string>> AbsoluteFolders(const std::vector<std::string>& folders) {
  std::vector<std::string> absolute;
  std::string program_folder;
  for (const std::string& folder : folders) {
    std::filesystem::path path(folder);
    if (path.is_relative()) {
      if (program_folder.empty()) {
        Expected<std::string> found = RunningProgramFolder();
        if (!found) return found.failure();
        program_folder = *found;
      }
      path = std::filesystem::path(program_folder) / path;
    }
    std::string normal = path.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    absolute.push_back(std::move(normal));
  }
  return absolute;
}

// "not in A", "in neither A nor B", "in neither A, B nor C".
std::string NotInAny(const std::vector<std::string>& folders) {
  if (folders.empty()) return "in no folder to look in";
  if (folders.size() == 1) return "not in " + folders.front();
  std::string text = "in neither ";
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) text += i + 1 == folders.size() ? " nor " : ", ";
    text += folders[i];
  }
  return text;
}

}  // namespace

Expected<std::string> RunningProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return Failure{"cannot tell where the program is (/proc/self/exe: " + error.message() + ")"};
  return program.parent_path().string();
}

Expected<void*> LoadProgramModule(const std::string& file_name, const std::vector<std::string>& folders,
                                  const char* entry) {
  Expected<std::vector<std::string>> absolute = AbsoluteFolders(folders);
  if (!absolute) return absolute.failure();
  for (const std::string& folder : *absolute) {
    const std::string path = folder + "/" + file_name;
    if (access(path.c_str(), F_OK) != 0) continue;
    // Lazy binding for SDL's own libraries, as when they were linked in; the
    // module itself is linked to bind at once, so that a symbol it misses
    // in the program fails here rather than at some later call.
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
      const char* reason = dlerror();
      return Failure{reason != nullptr ? reason : "cannot load " + path};
    }
    void* function = dlsym(module, entry);
    if (function == nullptr) return Failure{path + " has no entry point " + entry};
    return function;
  }
  return Failure{file_name + " is " + NotInAny(*absolute)};
}

}  // namespace ega
