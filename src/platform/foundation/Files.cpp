#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace selvaro {

namespace {

std::mutex g_rootMutex;
std::string g_root;  // set by tests only

std::string envDir(const char* name) {
  const char* v = std::getenv(name);
  // Relative or empty values are ignored, as the XDG rules ask: they would depend on the working folder.
  if (!v || v[0] != '/') return "";
  return v;
}

// $SELVARO_HOME, a relative value taken from the working folder (a person who types SELVARO_HOME=data means the
// folder they are in); empty when unset or empty. Its `..` are left to the walk: after a link it goes where the
// system goes, not where the text would.
std::string selvaroHome() {
  const char* v = std::getenv("SELVARO_HOME");
  return v ? v : "";
}

std::string homeDir() {
  std::string home = envDir("HOME");
  if (!home.empty()) return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return "/tmp";
}

// $SELVARO_HOME, $XDG_DATA_HOME/selvaro or ~/.local/share/selvaro, under the testing root when one is set; resolved as
// the system resolves it, so that the folders below are known by the same path however they are asked for.
std::string dataDirPath() {
  std::string dir;
  {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    dir = g_root;
  }
  if (dir.empty()) dir = selvaroHome();
  if (dir.empty()) {
    std::string xdg = envDir("XDG_DATA_HOME");
    dir = xdg.empty() ? homeDir() + "/.local/share/selvaro" : xdg + "/selvaro";
  }
  return PrivateFolder::resolve(dir);
}

bool fail(std::string* why, std::string message) {
  if (why) *why = std::move(message);
  return false;
}

std::string baseNameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string Files::privateDataDir() {
  std::string dir = dataDirPath();
  openPrivate(dir, true);
  return dir;
}

std::string Files::documentsDir() {
  std::string dir = dataDirPath() + "/Documents";
  openPrivate(dir, true);
  return dir;
}

std::string Files::temporaryDir() {
  std::string dir = dataDirPath() + "/tmp";
  openPrivate(dir, true);
  return dir;
}

bool Files::checkPrivateDataDir(std::string* why) {
  // A folder another user controls (one a link leads to, say) could read every secret written into it, or swap
  // what is read back: such a folder is refused rather than used, as ssh and gpg refuse theirs.
  const std::string dir = dataDirPath();
  std::string reason;
  auto root = openPrivate(dir, true, &reason);
  if (!root) return fail(why, reason.empty() ? "cannot open the data folder " + dir : reason);
  for (const char* folder : {"Documents", "tmp", "Caches", "Caches/images"})
    if (!PrivateFolder::open(dir, folder, false, &reason) && !reason.empty()) return fail(why, reason);
  return root->checkFile("defaults.json", why);
}

std::optional<PrivateFolder> Files::openPrivate(const std::string& path, bool create, std::string* why) {
  const std::string dataDir = dataDirPath();
  std::string root = path, below;
  if (path.size() > dataDir.size() && path.starts_with(dataDir) && path[dataDir.size()] == '/') {
    root = dataDir;
    below = path.substr(dataDir.size() + 1);
  }
  return PrivateFolder::open(root, below, create, why);
}

std::optional<std::string> Files::readPrivate(const std::string& path) {
  auto folder = openPrivate(PrivateFolder::parentOf(path), false);
  return folder ? folder->read(baseNameOf(path)) : std::nullopt;
}

bool Files::writePrivate(const std::string& path, const std::string& bytes, unsigned mode) {
  auto folder = openPrivate(PrivateFolder::parentOf(path), true);
  return folder && folder->write(baseNameOf(path), bytes, mode);
}

bool Files::removePrivate(const std::string& path) {
  auto folder = openPrivate(PrivateFolder::parentOf(path), false);
  return folder && folder->remove(baseNameOf(path));
}

void Files::setRootForTesting(const std::string& root) {
  std::lock_guard<std::mutex> lock(g_rootMutex);
  g_root = root;
}

bool Files::ensureDir(const std::string& path) {
  if (path.empty()) return false;
  size_t pos = 0;
  for (;;) {
    pos = path.find('/', pos + 1);
    std::string prefix = path.substr(0, pos);
    if (!prefix.empty() && prefix.back() != '/') {
      if (::mkdir(prefix.c_str(), 0700) == 0) {
        // Exactly 0700, whatever the umask says, on the folder made rather than on whatever the path leads to now.
        const int fd = ::open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        const bool set = ::fchmod(fd, 0700) == 0;
        ::close(fd);
        if (!set) return false;
      } else if (errno != EEXIST) {
        // An existing folder we may not write into (say /home) is fine to pass through.
        struct stat st;
        if (::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
      }
    }
    if (pos == std::string::npos) break;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::writeAtomic(const std::string& path, const std::string& bytes, unsigned mode) {
  const int dirFd = ::open(PrivateFolder::parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  const bool written = PrivateFolder::writeAt(dirFd, baseNameOf(path), bytes, mode);
  ::close(dirFd);
  return written;
}

std::optional<std::string> Files::read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  auto bytes = PrivateFolder::readAll(fd);
  ::close(fd);
  return bytes;
}

bool Files::exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool Files::remove(const std::string& path) {
  // Like the platform's removeItemAtPath: folders go with their contents; nothing there is a failure.
  std::error_code ec;
  auto removed = std::filesystem::remove_all(path, ec);
  return !ec && removed > 0;
}

}  // namespace selvaro
