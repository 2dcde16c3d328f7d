// The file-name dialogs: the player picks a file, and the picked file is
// granted to the game outside its save area (read for open, write for save).
#include <string>

#include "data/save_path.h"
#include "platform/dialog.h"
#include "services/dialogs.h"

namespace {

// The default name as the dialog's 260-byte buffer holds it.
constexpr size_t kFileNameLimit = 259;

std::string_view OrEmpty(const char* text) { return text != nullptr ? text : ""; }

std::optional<std::string> Pick(bool save, const char* filter, const char* defaultName, const char* folder,
                                const char* title) {
  FileDialogAsk ask;
  ask.save = save;
  ask.filter = OrEmpty(filter);
  ask.defaultName = Dialog_CutText(OrEmpty(defaultName), kFileNameLimit);
  ask.folder = OrEmpty(folder);
  ask.title = OrEmpty(title);
  std::optional<std::string> picked = Dialog_PickFile(ask);
  if (!picked || picked->empty()) return std::nullopt;
  if (save) {
    // A name typed without an extension gets the first pattern's.
    const std::string extension = FileDialog_DefaultExtension(filter);
    const size_t slash = picked->find_last_of('/');
    const std::string name = picked->substr(slash == std::string::npos ? 0 : slash + 1);
    if (!extension.empty() && name.find('.') == std::string::npos) *picked += "." + extension;
  }
  FileWhitelist_Add(save ? FileSaveWhitelist : FileBundleWhitelist, picked->c_str(), FileWhitelistEntry::Exact);
  return picked;
}

}  // namespace

std::string FileDialog_DefaultExtension(const char* filter) {
  const std::string_view text = OrEmpty(filter);
  const size_t bar = text.find('|');
  if (bar == std::string_view::npos) return "";
  const std::string_view pattern = text.substr(bar + 1, text.find_first_of("|;", bar + 1) - bar - 1);
  const size_t dot = pattern.find('.');
  if (dot == std::string_view::npos) return "";
  const std::string extension(pattern.substr(dot + 1));
  // "*.*" and the like name no extension.
  return extension.find_first_of("*?") == std::string::npos ? extension : "";
}

std::optional<std::string> File_OpenDialog(const char* filter, const char* defaultName, const char* folder,
                                           const char* title) {
  return Pick(false, filter, defaultName, folder, title);
}

std::optional<std::string> File_SaveDialog(const char* filter, const char* defaultName, const char* folder,
                                           const char* title) {
  return Pick(true, filter, defaultName, folder, title);
}
