#include "standin/AvatarEndpoints.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "platform/foundation/Files.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

constexpr const char* kAvatarPrefix = "/avatar/";

// The content type the bytes say they are: a PNG or a JPEG; empty for anything else.
std::string imageType(const std::string& bytes) {
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "image/png";
  if (bytes.compare(0, 3, "\xff\xd8\xff") == 0) return "image/jpeg";
  return "";
}

// The uploaded images, each in a file of its own in a private folder under the temporary folder, which goes with
// the stand-in: uploads of up to the largest body taken, kept for the whole run, would otherwise pile up in memory.
// Only the names and types stay in memory.
class AvatarImages {
 public:
  AvatarImages() {
    std::string pattern = Files::temporaryDir() + "/standin-avatars-XXXXXX";
    if (::mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~AvatarImages() {
    if (dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  AvatarImages(const AvatarImages&) = delete;
  AvatarImages& operator=(const AvatarImages&) = delete;

  // The path under which the image is served, a new, unguessable name for every upload; nullopt when it could not
  // be stored.
  std::optional<std::string> add(const std::string& bytes, const std::string& type) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (dir_.empty()) return std::nullopt;
    static const char kHex[] = "0123456789abcdef";
    std::string name;
    do {
      name.clear();
      for (int i = 0; i < 24; ++i) name += kHex[random_() % 16];
      name += type == "image/png" ? ".png" : ".jpg";
    } while (types_.count(name));
    if (!Files::writeAtomic(dir_ + "/" + name, bytes)) return std::nullopt;
    types_[name] = type;
    return kAvatarPrefix + name;
  }

  // Only names this store gave out are read, so a request cannot name another file.
  bool find(const std::string& name, std::string* bytes, std::string* type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = types_.find(name);
    if (it == types_.end()) return false;
    auto stored = Files::read(dir_ + "/" + name);
    if (!stored) return false;
    *bytes = std::move(*stored);
    *type = it->second;
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::mt19937_64 random_{std::random_device{}()};
  std::string dir_;
  std::map<std::string, std::string> types_;  // file name -> content type
};

void addUpload(StandinServer& server, const std::shared_ptr<AvatarImages>& images) {
  server.addForm("/upload/done", StandinAccess::kSession, [&server, images](const StandinCall& call) {
    if (!call.http.has_file("avatar")) return StandinReply::error("1000", "参数丢失");
    const auto file = call.http.get_file_value("avatar");
    if (file.filename.empty() || file.content.empty()) return StandinReply::error("1000", "参数丢失");
    const std::string type = imageType(file.content);
    if (type.empty()) return StandinReply::error("1013", "图片格式不支持");
    const auto path = images->add(file.content, type);
    if (!path) return StandinReply::error("1014", "上传失败,请稍后再试");
    const std::string url = server.baseUrl() + *path;
    server.trace("avatar of " + call.session->username + " uploaded, " + std::to_string(file.content.size()) +
                 " bytes");
    return StandinReply::ok({{"avatar", url}});
  });

  server.addRoutePrefix("GET", kAvatarPrefix, [images](const httplib::Request& req, httplib::Response& res) {
    std::string bytes, type;
    if (!images->find(req.path.substr(std::string(kAvatarPrefix).size()), &bytes, &type)) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    res.set_content(bytes, type.c_str());
  });
}

void addAddressUpdate(StandinServer& server) {
  server.addForm("/user/avatar", StandinAccess::kSession, [&server](const StandinCall& call) {
    if (auto absent = call.require({"avatar"})) return *absent;
    server.state().setAvatar(call.session->username, call.field("avatar"));
    server.trace("avatar of " + call.session->username + " set");
    return StandinReply::ok({{"avatar", call.field("avatar")}});
  });
}

}  // namespace

void addAvatarEndpoints(StandinServer& server) {
  auto images = std::make_shared<AvatarImages>();
  addUpload(server, images);
  addAddressUpdate(server);
}

}  // namespace selvaro
