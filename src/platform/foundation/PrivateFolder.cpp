#include "platform/foundation/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace selvaro {

namespace {

constexpr const char* kAdvice = "; set SELVARO_HOME to a folder of your own";

// Closes on every way out of a walk.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

bool fail(std::string* why, std::string message) {
  if (why) *why = std::move(message);
  return false;
}

// The same, for the calls that answer with a descriptor.
int refuse(std::string* why, std::string message) {
  fail(why, std::move(message));
  return -1;
}

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Whether what fstat saw is the user's and nobody else can change it. `what` and `path` name it in *why.
bool isOwn(const struct stat& st, const std::string& what, const std::string& path, std::string* why) {
  if (st.st_uid != ::geteuid())
    return fail(why, what + " " + path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")" + kAdvice);
  if ((st.st_mode & 022) != 0)
    return fail(why, what + " " + path + " can be written by others (mode " + octal(st.st_mode) + ")" + kAdvice);
  return true;
}

// Says why `name` in `dirFd` could not be opened without following it.
int cannotOpen(int dirFd, const std::string& name, int err, const std::string& what, const std::string& path,
               std::string* why) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode))
      return refuse(why, what + " " + path + " is a link; nothing in the data folder is reached through one");
    if (what == "the data folder" && !S_ISDIR(st.st_mode)) return refuse(why, what + " " + path + " is no folder");
  }
  return refuse(why, "cannot open " + what + " " + path + ": " + std::strerror(err));
}

// Why someone other than the user could take an entry out of `folder` and put their own in its place; empty when
// nobody but its owner could. Root may do anything anyway; a sticky folder keeps each entry to its owner, whom
// othersEntryInShared() asks about.
std::string whoElseMayReplaceIn(const struct stat& folder) {
  if (folder.st_uid != ::geteuid() && folder.st_uid != 0)
    return "belongs to another user (uid " + std::to_string(folder.st_uid) + ")";
  if ((folder.st_mode & 022) == 0 || (folder.st_mode & S_ISVTX) != 0) return "";
  return "others can write to (mode " + octal(folder.st_mode) + ")";
}

// Whether an entry of `entryOwner`'s in `folder` is another user's to rename, in a folder all may write to (a sticky
// one: in any other whoElseMayReplaceIn() refuses the folder itself). One of the user's or of root's is as safe there
// as in a folder of the user's own, as ssh holds.
bool othersEntryInShared(const struct stat& folder, uid_t entryOwner) {
  return (folder.st_mode & 022) != 0 && entryOwner != ::geteuid() && entryOwner != 0;
}

std::vector<std::string> componentsOf(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The kernel's own limit on links followed in one walk.
constexpr int kMaxLinks = 40;

// The folder `path` names, walked from `/` one entry at a time as the system resolves it (a link read and its target
// walked in its place, `..` going to the parent of where the walk really is), so that every folder on the way is
// checked before anything in it is trusted: each belongs to the user or to root and nobody else can replace the
// entry taken from it, a link on the way is the user's or root's, and the folder reached is the user's alone. Missing
// folders are made 0700 when `create`, each in the folder just checked. Returns the folder open for reading, or -1:
// refused (*why says which and why) or missing (*why empty). *real gets the path the walk reached, with what it did
// not walk appended where it was missing (tidied, as it is when made); a refused walk leaves it `path` made absolute,
// so that a second walk of it is refused the same way. When `resolveOnly`, the walk stops at the end of the way, -1,
// the folder reached left unchecked and unchanged.
int walkTo(const std::string& path, bool create, std::string* real, std::string* why, bool resolveOnly = false) {
  std::string given = path;
  if (given.empty() || given[0] != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd))
      return refuse(why, "cannot find the working folder: " + std::string(std::strerror(errno)));
    given = std::string(cwd) + "/" + given;
  }
  std::string unused;
  if (!real) real = &unused;
  *real = given;
  struct Step {
    Fd fd;
    struct stat st;
    std::string name;
  };
  std::vector<std::unique_ptr<Step>> chain;
  auto openTop = [&] {
    chain.clear();
    auto top = std::make_unique<Step>();
    top->fd.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (top->fd.get() < 0 || ::fstat(top->fd.get(), &top->st) != 0) return false;
    chain.push_back(std::move(top));
    return true;
  };
  auto here = [&] {
    std::string out;
    for (size_t i = 1; i < chain.size(); ++i) out += "/" + chain[i]->name;
    return out.empty() ? std::string("/") : out;
  };
  auto below = [](const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
  };
  std::vector<std::string> todo = componentsOf(given);
  std::reverse(todo.begin(), todo.end());  // the next entry last
  // Where the walk stops at a missing entry: the folder reached and what is left, tidied as making it would.
  auto stopMissing = [&] {
    std::string rest;
    for (auto it = todo.rbegin(); it != todo.rend(); ++it) rest += "/" + *it;
    *real = std::filesystem::path(here() + rest).lexically_normal().string();
    while (real->size() > 1 && real->back() == '/') real->pop_back();
    return -1;
  };
  if (!openTop()) return refuse(why, "cannot open the folder /: " + std::string(std::strerror(errno)));
  const uid_t me = ::geteuid();
  const std::string subject = "the data folder " + given;
  int links = 0;
  while (!todo.empty()) {
    const std::string name = todo.back();
    if (name == ".") {
      todo.pop_back();
      continue;
    }
    if (name == "..") {
      todo.pop_back();
      if (chain.size() > 1) chain.pop_back();
      continue;
    }
    Step& folder = *chain.back();
    const std::string entry = below(here(), name);
    struct stat st {};
    bool made = false;
    if (::fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int err = errno;
      if (err != ENOENT) return refuse(why, "cannot open " + subject + ": " + entry + ": " + std::strerror(err));
      if (!create) return stopMissing();
      if (auto other = whoElseMayReplaceIn(folder.st); !other.empty())
        return refuse(why, subject + " is in " + here() + ", which " + other + kAdvice);
      made = ::mkdirat(folder.fd.get(), name.c_str(), 0700) == 0;
      if ((!made && errno != EEXIST) || ::fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const int failed = errno;
        return refuse(why, "cannot make " + subject + ": " + entry + ": " + std::strerror(failed));
      }
    }
    if (S_ISLNK(st.st_mode) && st.st_uid != me && st.st_uid != 0)
      return refuse(why, (entry == given ? subject + " is a link that"
                                         : subject + " is reached through the link " + entry + ", which") +
                             " belongs to another user (uid " + std::to_string(st.st_uid) + ")" + kAdvice);
    if (auto other = whoElseMayReplaceIn(folder.st); !other.empty())
      return refuse(why, subject + " is in " + here() + ", which " + other + kAdvice);
    // The entry, not the shared folder it lies in, is what fails: its owner may swap it at will.
    if (othersEntryInShared(folder.st, st.st_uid))
      return refuse(why, (todo.size() == 1 ? subject : subject + " is reached through " + entry + ", which") +
                             " belongs to another user (uid " + std::to_string(st.st_uid) + ")" + kAdvice);
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = ::readlinkat(folder.fd.get(), name.c_str(), target, sizeof target);
      const int err = ++links > kMaxLinks                       ? ELOOP
                      : n < 0                                   ? errno
                      : n == 0                                  ? ENOENT
                      : static_cast<size_t>(n) >= sizeof target ? ENAMETOOLONG
                                                                : 0;
      if (err != 0) return refuse(why, "cannot open " + subject + ": " + entry + ": " + std::strerror(err));
      const std::string to(target, static_cast<size_t>(n));
      todo.pop_back();
      auto names = componentsOf(to);
      todo.insert(todo.end(), names.rbegin(), names.rend());
      if (to[0] == '/' && !openTop())
        return refuse(why, "cannot open the folder /: " + std::string(std::strerror(errno)));
      continue;
    }
    if (!S_ISDIR(st.st_mode))
      return refuse(why, todo.size() == 1 ? subject + " is no folder"
                                          : "cannot open " + subject + ": " + entry + " is no folder");
    // One made just now is set to exactly 0700, whatever the umask took away, on the folder opened.
    auto step = std::make_unique<Step>();
    step->fd.reset(
        ::openat(folder.fd.get(), name.c_str(), (made ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (step->fd.get() < 0 || ::fstat(step->fd.get(), &step->st) != 0 ||
        (made && ::fchmod(step->fd.get(), 0700) != 0)) {
      const int err = errno;
      return refuse(why, "cannot open " + subject + ": " + entry + ": " + std::strerror(err));
    }
    step->name = name;
    todo.pop_back();
    chain.push_back(std::move(step));
  }
  *real = here();
  if (resolveOnly) return -1;
  const struct stat& st = chain.back()->st;
  if (!isOwn(st, "the data folder", *real, why)) return -1;
  Fd fd(::openat(chain.back()->fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return refuse(why, "cannot open the data folder " + *real + ": " + std::strerror(errno));
  // A folder that passed the checks but that others may still read (made by hand, or by a person's umask) becomes
  // the user's alone.
  if ((st.st_mode & 077) != 0) ::fchmod(fd.get(), 0700);
  return fd.release();
}

// A folder that passed the checks but that others may still read (made by hand, or by a person's umask) becomes the
// user's alone; one made just now is set to exactly 0700, whatever the umask took away.
void makePrivate(int fd, bool made) {
  struct stat st {};
  if (made || (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0)) ::fchmod(fd, 0700);
}

// The folder `name` in `dirFd`, never through a link, made 0700 where missing when `create`; -1 when refused or
// missing, *why saying which for a refusal only.
int openBelow(int dirFd, const std::string& name, const std::string& path, bool create, std::string* why) {
  if (name == "..") return refuse(why, "the data folder " + path + " leads out of the data folder");
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  bool made = false;
  Fd fd(::openat(dirFd, name.c_str(), flags));
  if (fd.get() < 0 && errno == ENOENT && create) {
    made = ::mkdirat(dirFd, name.c_str(), 0700) == 0;
    if (!made && errno != EEXIST)
      return refuse(why, "cannot make the data folder " + path + ": " + std::strerror(errno));
    fd.reset(::openat(dirFd, name.c_str(), flags));
  }
  if (fd.get() < 0) return errno == ENOENT ? -1 : cannotOpen(dirFd, name, errno, "the data folder", path, why);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0)
    return refuse(why, "cannot open the data folder " + path + ": " + std::strerror(errno));
  if (!isOwn(st, "the data folder", path, why)) return -1;
  makePrivate(fd.get(), made);
  return fd.release();
}

}  // namespace

std::string PrivateFolder::parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string PrivateFolder::resolve(const std::string& path) {
  std::string real;
  walkTo(path, false, &real, nullptr, true);
  return real;
}

std::optional<PrivateFolder> PrivateFolder::open(const std::string& root, const std::string& relative, bool create,
                                                 std::string* why) {
  if (why) why->clear();
  std::string path;
  Fd current(walkTo(root, create, &path, why));
  if (current.get() < 0) return std::nullopt;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    path += "/" + name;
    current.reset(openBelow(current.get(), name, path, create, why));
    if (current.get() < 0) return std::nullopt;
  }
  return PrivateFolder(current.release(), path);
}

namespace {

// `name` in the folder opened for reading, when it is a regular file of the user's that others cannot write.
int openOwnFile(int dirFd, const std::string& folder, const std::string& name, std::string* why) {
  if (why) why->clear();
  const std::string path = folder + "/" + name;
  // Not blocking: a FIFO put in place of the file is refused below rather than waited on.
  Fd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    const int err = errno;
    if (err == ENOENT) return -1;
    return cannotOpen(dirFd, name, err, "the data file", path, why);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0)
    return refuse(why, "cannot read the data file " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return refuse(why, "the data file " + path + " is no regular file");
  if (!isOwn(st, "the data file", path, why)) return -1;
  return fd.release();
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

std::optional<std::string> PrivateFolder::read(const std::string& name, std::string* why) const {
  Fd fd(openOwnFile(fd_, path_, name, why));
  if (fd.get() < 0) return std::nullopt;
  auto bytes = readAll(fd.get());
  if (!bytes) fail(why, "cannot read the data file " + path_ + "/" + name + ": " + std::strerror(errno));
  return bytes;
}

std::optional<std::string> PrivateFolder::readAll(int fd) {
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

bool PrivateFolder::checkFile(const std::string& name, std::string* why) const {
  std::string reason;
  Fd fd(openOwnFile(fd_, path_, name, &reason));
  return fd.get() >= 0 || reason.empty() || fail(why, reason);
}

bool PrivateFolder::write(const std::string& name, const std::string& bytes, unsigned mode) const {
  return writeAt(fd_, name, bytes, mode);
}

bool PrivateFolder::remove(const std::string& name) const { return ::unlinkat(fd_, name.c_str(), 0) == 0; }

bool PrivateFolder::writeAt(int dirFd, const std::string& name, const std::string& bytes, unsigned mode) {
  static std::atomic<unsigned> counter{0};
  const std::string temp = name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  Fd fd(::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777));
  if (fd.get() < 0) return false;
  bool ok = ::fchmod(fd.get(), mode & 07777) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  ok = ::close(fd.release()) == 0 && ok;
  // The rename replaces a link put at `name`; it never writes where the link leads.
  if (!ok || ::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
    ::unlinkat(dirFd, temp.c_str(), 0);
    return false;
  }
  // Makes the rename itself durable; the new file is in place either way, so a failure here is not reported.
  ::fsync(dirFd);
  return true;
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

PrivateFolder::~PrivateFolder() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace selvaro
