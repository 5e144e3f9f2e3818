#pragma once
// Folders private to the user (0700) and files written whole (temporary file, fsync, rename).

#include <optional>
#include <string>

namespace selvaro {

class Files {
 public:
  // $SELVARO_HOME (a relative one from the working folder), else $XDG_DATA_HOME/selvaro, else
  // ~/.local/share/selvaro; created 0700.
  static std::string privateDataDir();
  static std::string documentsDir();  // privateDataDir()/Documents
  static std::string temporaryDir();  // privateDataDir()/tmp
  // Whether the data folder, made when missing, and its Documents and tmp where they exist are folders of the user
  // and nobody else; when not, *why says which and why. Checked before anything is written there.
  static bool checkPrivateDataDir(std::string* why);
  // Harness hook: every folder above lives under this root from now on.
  static void setRootForTesting(const std::string& root);

  static bool ensureDir(const std::string& path);  // mkdir -p with mode 0700 for what it creates
  // The old file stays whole if anything fails; mode applies to the new file.
  static bool writeAtomic(const std::string& path, const std::string& bytes, unsigned mode = 0600);
  static std::optional<std::string> read(const std::string& path);
  static bool exists(const std::string& path);
  static bool remove(const std::string& path);
};

}  // namespace selvaro
