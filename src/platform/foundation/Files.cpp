#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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
// folder they are in); empty when unset or empty.
std::string selvaroHome() {
  const char* v = std::getenv("SELVARO_HOME");
  if (!v || v[0] == '\0') return "";
  if (v[0] == '/') return v;
  std::error_code ec;
  std::string dir = std::filesystem::absolute(v, ec).lexically_normal().string();
  if (ec) return "";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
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

std::string parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The data folder and its subfolders hold the session, keys and the avatar, but one that already existed (made by
// hand, or by a person's umask) may be open to the group or others: it is made the user's alone. The change goes
// through the folder's own descriptor, and only to a folder the user owns, so a link put in its place never
// tightens someone else's.
void makePrivate(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
    ::fchmod(fd, 0700);
  ::close(fd);
}

// $SELVARO_HOME, $XDG_DATA_HOME/selvaro or ~/.local/share/selvaro, under the testing root when one is set.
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
  return dir;
}

bool fail(std::string* why, std::string message) {
  if (why) *why = std::move(message);
  return false;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string Files::privateDataDir() {
  std::string dir = dataDirPath();
  ensureDir(dir);
  makePrivate(dir);
  return dir;
}

std::string Files::documentsDir() {
  std::string dir = privateDataDir() + "/Documents";
  ensureDir(dir);
  makePrivate(dir);
  return dir;
}

std::string Files::temporaryDir() {
  std::string dir = privateDataDir() + "/tmp";
  ensureDir(dir);
  makePrivate(dir);
  return dir;
}

bool Files::checkPrivateDataDir(std::string* why) {
  // A folder another user controls (one a link leads to, say) could read every secret written into it, or swap
  // what is read back: such a folder is refused rather than used, as ssh and gpg refuse theirs.
  const std::string dir = dataDirPath();
  if (!ensureDir(dir)) {
    const int err = errno;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      return fail(why, "the data folder " + dir + " is no folder");
    return fail(why, "cannot make the data folder " + dir + ": " + std::strerror(err));
  }
  for (const std::string& folder : {dir, dir + "/Documents", dir + "/tmp"}) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && folder != dir && errno == ENOENT) continue;
    if (fd < 0) return fail(why, "cannot open the data folder " + folder + ": " + std::strerror(errno));
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    const int err = errno;
    ::close(fd);
    if (!known) return fail(why, "cannot open the data folder " + folder + ": " + std::strerror(err));
    if (st.st_uid != ::geteuid())
      return fail(why, "the data folder " + folder + " belongs to another user (uid " + std::to_string(st.st_uid) +
                           "); set SELVARO_HOME to a folder of your own");
  }
  return true;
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
        ::chmod(prefix.c_str(), 0700);  // exactly 0700, whatever the umask says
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
  static std::atomic<unsigned> counter{0};
  std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode & 07777) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Makes the rename itself durable; the new file is in place either way, so a failure here is not reported.
  int dirFd = ::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

std::optional<std::string> Files::read(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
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
