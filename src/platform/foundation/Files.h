#pragma once
// Folders private to the user (0700) and files written whole (temporary file, fsync, rename).

#include <optional>
#include <string>

#include "platform/foundation/PrivateFolder.h"

namespace selvaro {

class Files {
 public:
  // $SELVARO_HOME (a relative one from the working folder), else $XDG_DATA_HOME/selvaro, else
  // ~/.local/share/selvaro, resolved as the system resolves it; created 0700. Where the folder is, also when it is
  // refused (see PrivateFolder): only the calls below that go through PrivateFolder use it.
  static std::string privateDataDir();
  static std::string documentsDir();  // privateDataDir()/Documents
  static std::string temporaryDir();  // privateDataDir()/tmp
  // Whether the data folder, made when missing, its folders and its defaults.json where they exist are the user's
  // and nobody else can change them; when not, *why says which and why. Checked before anything is written there.
  static bool checkPrivateDataDir(std::string* why);

  // The folder at `path` as PrivateFolder opens it: under the data folder it is reached from the data folder, any
  // other is a root of its own. The root is made when missing and `create`.
  static std::optional<PrivateFolder> openPrivate(const std::string& path, bool create, std::string* why = nullptr);
  // Files of such folders, reached the same way; nullopt or false when missing or refused.
  static std::optional<std::string> readPrivate(const std::string& path);
  static bool writePrivate(const std::string& path, const std::string& bytes, unsigned mode = 0600);
  static bool removePrivate(const std::string& path);
  // Harness hook: every folder above lives under this root from now on.
  static void setRootForTesting(const std::string& root);

  // mkdir -p with mode 0700 for what it creates; unchecked, for folders that are not the data folder's.
  static bool ensureDir(const std::string& path);
  // The old file stays whole if anything fails; mode applies to the new file.
  static bool writeAtomic(const std::string& path, const std::string& bytes, unsigned mode = 0600);
  static std::optional<std::string> read(const std::string& path);
  static bool exists(const std::string& path);
  static bool remove(const std::string& path);
};

}  // namespace selvaro
