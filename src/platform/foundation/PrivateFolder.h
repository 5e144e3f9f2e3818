#pragma once
// A folder of the user's alone, held open by its descriptor, and the files in it. Its root is reached from `/` as the
// system resolves the path, links included, but only through folders that belong to the user or to root and that
// nobody else can change; nothing below the root is reached through a link. A folder or file that is a link, that
// another user owns or that others can write to is refused rather than used; a folder the user owns that others can
// only read is made 0700.

#include <optional>
#include <string>

namespace selvaro {

class PrivateFolder {
 public:
  // `relative` (empty: the root itself) below `root`; missing folders, the root's and those below it, are made 0700
  // when `create`. nullopt when refused, *why then saying which and why, or when missing and not to be made, *why
  // then left empty. Refused before anything is changed.
  static std::optional<PrivateFolder> open(const std::string& root, const std::string& relative, bool create,
                                           std::string* why = nullptr);

  // The bytes of `name`, a regular file of the user's that others cannot write; nullopt when missing (*why left
  // empty) or refused.
  std::optional<std::string> read(const std::string& name, std::string* why = nullptr) const;
  // Whether `name` is missing or is a file read() takes.
  bool checkFile(const std::string& name, std::string* why) const;
  // Replaces `name` whole (temporary file, fsync, rename), never through a link; mode applies to the new file.
  bool write(const std::string& name, const std::string& bytes, unsigned mode = 0600) const;
  // Removes the file (or the link) `name`; false when there was none.
  bool remove(const std::string& name) const;

  // The same write, into a folder held open by `dirFd`, for folders that are not checked.
  static bool writeAt(int dirFd, const std::string& name, const std::string& bytes, unsigned mode);
  // The rest of the file open as `fd`; nullopt (errno saying why) when reading fails.
  static std::optional<std::string> readAll(int fd);

  // `path` made absolute and resolved as open() walks it, as far as it exists, the rest appended and tidied of `.` and
  // `..` as making it would; `path` made absolute when the walk is refused on the way.
  static std::string resolve(const std::string& path);

  // The folder the last entry of `path` lies in: "." for a bare name, "/" for one at the top.
  static std::string parentOf(const std::string& path);

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  PrivateFolder(PrivateFolder&& other) noexcept;
  PrivateFolder& operator=(PrivateFolder&& other) noexcept;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder();

 private:
  PrivateFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_ = -1;
  std::string path_;
};

}  // namespace selvaro
