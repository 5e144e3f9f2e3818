#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <regex>

#include "LoadersTestSupport.h"
#include "crypto/Digest.h"
#include "net/CurlTransport.h"
#include "net/ImageCache.h"
#include "platform/foundation/OtherUser.h"
#include "platform/foundation/Settings.h"
#include "support/net/FakeTransport.h"
#include "support/net/LoopbackServer.h"

namespace selvaro::testing {
namespace {

unsigned modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Every regular file under the folder, as paths relative to it.
std::vector<std::string> filesUnder(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

class ImageCacheLoopbackTest : public LoadersTest {
 protected:
  void SetUp() override {
    LoadersTest::SetUp();
    server_.reply("/pic.png", 200, "image/png", "\x89PNG-pixels");
  }
  size_t requestsFor(const std::string& path) const {
    size_t n = 0;
    for (auto& r : server_.requests()) n += r.path == path;
    return n;
  }

  LoopbackServer server_;
  std::shared_ptr<CurlTransport> transport_ = std::make_shared<CurlTransport>();
};

TEST_F(ImageCacheLoopbackTest, MemoryThenDiskThenNetwork) {
  const std::string url = server_.url("/pic.png");
  ImageCache cache(transport_);
  auto first = loadImage(cache, url);
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(*first.bytes, "\x89PNG-pixels");
  EXPECT_EQ(requestsFor("/pic.png"), 1u);

  const std::string file = ImageCache::diskPath(url);
  EXPECT_EQ(file, home_.path() + "/Caches/images/" + md5Hex(url));
  EXPECT_EQ(Files::read(file).value_or(""), "\x89PNG-pixels");
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(ImageCache::directory()), 0700u);
  EXPECT_EQ(modeOf(home_.path() + "/Caches"), 0700u);

  // What the disk holds now tells which layer answered.
  ASSERT_TRUE(Files::writeAtomic(file, "from-disk"));
  EXPECT_EQ(*loadImage(cache, url).bytes, "\x89PNG-pixels") << "memory comes first";
  ImageCache restarted(transport_);
  EXPECT_EQ(*loadImage(restarted, url).bytes, "from-disk") << "then the disk";
  EXPECT_EQ(requestsFor("/pic.png"), 1u);

  Files::remove(file);
  restarted.clearMemory();
  EXPECT_EQ(*loadImage(restarted, url).bytes, "\x89PNG-pixels") << "then the network";
  EXPECT_EQ(requestsFor("/pic.png"), 2u);
}

TEST_F(ImageCacheLoopbackTest, AFailedLoadCachesNothing) {
  server_.reply("/page.png", 200, "text/html; charset=utf-8", "<html>login first</html>");
  server_.reply("/json.png", 200, "application/json", R"({"code":"102"})");
  server_.reply("/empty.png", 200, "image/png", "");
  server_.reply("/gone.png", 404, "image/png", "not here");
  struct Case {
    std::string url;
    std::string error;
  };
  const Case kCases[] = {
      {server_.url("/page.png"), "not an image"},
      {server_.url("/json.png"), "not an image"},
      {server_.url("/empty.png"), "not an image"},
      {server_.url("/gone.png"), "HTTP 404"},
      {"file:///etc/passwd", "unsupported URL"},
      {"ftp://127.0.0.1/x.png", "unsupported URL"},
      {"", "unsupported URL"},
  };
  ImageCache cache(transport_);
  for (auto& c : kCases) {
    SCOPED_TRACE(c.url);
    auto image = loadImage(cache, c.url);
    EXPECT_FALSE(image.ok());
    EXPECT_EQ(image.error, c.error);
  }
  EXPECT_EQ(server_.requestCount(), 4u);
  EXPECT_TRUE(filesUnder(home_.path()).empty());

  auto dead = loadImage(cache, "http://127.0.0.1:1/pic.png");
  EXPECT_FALSE(dead.ok());
  EXPECT_FALSE(dead.error.empty());
}

TEST_F(ImageCacheLoopbackTest, NothingInAUrlCanNameOrPlaceTheCacheFile) {
  server_.reply("/etc/evil.png", 200, "image/png", "evil");
  server_.reply("/b.png", 200, "image/png", "b");
  const std::string urls[] = {
      server_.url("/../../../etc/evil.png"),
      server_.url("/b.png#/../../../../Documents/profile.json"),
      server_.url("/pic.png?name=../../../../Documents/profile.json"),
  };
  ImageCache cache(transport_);
  for (auto& url : urls) EXPECT_TRUE(loadImage(cache, url).ok()) << url;

  auto files = filesUnder(home_.path());
  ASSERT_EQ(files.size(), std::size(urls));
  const std::regex hashed("Caches/images/[0-9a-f]{32}");
  for (auto& f : files) EXPECT_TRUE(std::regex_match(f, hashed)) << f;
}

class ImageCacheFakeTest : public LoadersTest {
 protected:
  static HttpResponse png(std::string bytes) {
    HttpResponse r;
    r.status = 200;
    r.contentType = "image/png";
    r.body = std::move(bytes);
    return r;
  }
  // Starts a load whose answer lands in `out`.
  std::unique_ptr<ImageLoader::Request> start(ImageCache& cache, const std::string& url,
                                              std::vector<std::string>& out) {
    return cache.load(url, [&out](LoadedImage image) { out.push_back(image.ok() ? *image.bytes : image.error); });
  }

  std::shared_ptr<FakeTransport> transport_ = std::make_shared<FakeTransport>();
};

TEST_F(ImageCacheFakeTest, LoadsOfOneUrlShareADownloadThatEndsWithItsLastWaiter) {
  ImageCache cache(transport_);
  std::vector<std::string> a, b, c;
  auto ra = start(cache, "http://img/x.png", a);
  auto rb = start(cache, "http://img/x.png", b);
  auto rc = start(cache, "http://img/x.png#frag", c);
  EXPECT_EQ(transport_->requestCount(), 2u) << "a fragment is another cache key";
  EXPECT_EQ(transport_->request(1).url, "http://img/x.png") << "the fragment stays here";

  ra.reset();
  transport_->respond(0, png("pixels"));
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(b, (std::vector<std::string>{"pixels"}));

  rc.reset();
  EXPECT_TRUE(transport_->released(1)) << "nobody waits: the download is cancelled";
  auto again = start(cache, "http://img/x.png#frag", c);
  EXPECT_EQ(transport_->requestCount(), 3u);
  transport_->fail(2, "timed out");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(c, (std::vector<std::string>{"timed out"}));
}

TEST_F(ImageCacheFakeTest, MemoryKeepsTheMostRecentlyUsedWithinItsBudget) {
  ImageCache cache(transport_, 10);
  std::vector<std::string> got;
  auto fetch = [&](const std::string& url, const std::string& bytes) {
    size_t before = transport_->requestCount();
    auto r = start(cache, url, got);
    if (transport_->requestCount() > before) transport_->respond(before, png(bytes));
    RunLoop::main().runUntilIdle();
    return transport_->requestCount() > before;
  };
  EXPECT_TRUE(fetch("http://img/a", "aaaa"));
  EXPECT_TRUE(fetch("http://img/b", "bbbb"));
  EXPECT_FALSE(fetch("http://img/a", ""));  // a is now the most recent
  EXPECT_TRUE(fetch("http://img/c", "cccc"));
  EXPECT_EQ(cache.memoryBytesUsed(), 8u);
  EXPECT_TRUE(fetch("http://img/big", "0123456789abc"));
  EXPECT_EQ(cache.memoryBytesUsed(), 8u) << "too big for memory, kept on disk only";

  Files::remove(ImageCache::directory());
  EXPECT_FALSE(fetch("http://img/a", ""));
  EXPECT_FALSE(fetch("http://img/c", ""));
  EXPECT_TRUE(fetch("http://img/b", "bbbb")) << "b was pushed out of memory";
  EXPECT_TRUE(fetch("http://img/big", "0123456789abc"));
}

TEST_F(ImageCacheFakeTest, DiskKeepsTheMostRecentlyUsedWithinItsTotal) {
  // No memory: every load below goes to the disk or, failing that, to the network.
  ImageCache cache(transport_, 0, ImageDiskLimits{.totalBytes = 10, .imageBytes = 6});
  std::vector<std::string> got;
  auto fetch = [&](const std::string& url, const std::string& bytes) {
    size_t before = transport_->requestCount();
    auto r = start(cache, url, got);
    if (transport_->requestCount() > before) transport_->respond(before, png(bytes));
    RunLoop::main().runUntilIdle();
    return transport_->requestCount() > before;
  };
  auto kept = [&] {
    std::vector<std::string> names;
    for (auto& f : filesUnder(ImageCache::directory())) names.push_back(f);
    std::vector<std::string> urls;
    for (const char* u : {"http://img/a", "http://img/b", "http://img/c", "http://img/big"})
      if (std::find(names.begin(), names.end(), md5Hex(u)) != names.end()) urls.push_back(u);
    EXPECT_EQ(names.size(), urls.size()) << "only the cache's own files";
    return urls;
  };
  using Urls = std::vector<std::string>;
  EXPECT_TRUE(fetch("http://img/a", "aaaa"));
  EXPECT_TRUE(fetch("http://img/b", "bbbb"));
  EXPECT_EQ(kept(), (Urls{"http://img/a", "http://img/b"}));
  EXPECT_FALSE(fetch("http://img/a", ""));  // from the disk: a is now the most recent
  EXPECT_TRUE(fetch("http://img/c", "cccc"));
  EXPECT_EQ(kept(), (Urls{"http://img/a", "http://img/c"})) << "b was the least recently used";
  EXPECT_EQ(cache.diskBytesUsed(), 8u);

  EXPECT_TRUE(fetch("http://img/big", "0123456"));
  EXPECT_EQ(got.back(), "0123456") << "shown, though above the per-image limit";
  EXPECT_EQ(kept(), (Urls{"http://img/a", "http://img/c"})) << "and not kept";
  EXPECT_TRUE(fetch("http://img/big", "0123456"));
  EXPECT_TRUE(fetch("http://img/b", "bbbb"));

  // A browse of many different images never holds more than the total.
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(fetch("http://img/many/" + std::to_string(i), "xyz"));
    size_t onDisk = 0;
    for (auto& f : filesUnder(ImageCache::directory()))
      onDisk += Files::read(ImageCache::directory() + "/" + f).value_or("").size();
    EXPECT_LE(onDisk, 10u);
    EXPECT_EQ(onDisk, cache.diskBytesUsed());
  }
  EXPECT_FALSE(fetch("http://img/many/19", "")) << "the newest stay";
}

TEST_F(ImageCacheFakeTest, AnImageShownFromMemoryCountsAsUsedOnDiskToo) {
  ImageCache cache(transport_, 1000, ImageDiskLimits{.totalBytes = 10, .imageBytes = 6});
  std::vector<std::string> got;
  std::vector<std::unique_ptr<ImageLoader::Request>> held;
  auto fetch = [&](const std::string& url, const std::string& bytes) {
    size_t before = transport_->requestCount();
    held.push_back(start(cache, url, got));
    if (transport_->requestCount() > before) transport_->respond(before, png(bytes));
    RunLoop::main().runUntilIdle();
  };
  fetch("http://img/a", "aaaa");
  fetch("http://img/b", "bbbb");
  fetch("http://img/a", "");  // a memory hit
  fetch("http://img/c", "cccc");
  EXPECT_TRUE(Files::exists(ImageCache::diskPath("http://img/a")));
  EXPECT_FALSE(Files::exists(ImageCache::diskPath("http://img/b")));
  EXPECT_EQ(transport_->requestCount(), 3u);
}

TEST_F(ImageCacheFakeTest, ACacheLeftTooLargeByAnEarlierRunComesDownToTheLimit) {
  // What an earlier run left: five images by age (the oldest first), one above the per-image limit, and files
  // that are not the cache's own.
  ASSERT_TRUE(Files::ensureDir(ImageCache::directory()));
  const auto epoch = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  const std::string urls[] = {"http://img/0", "http://img/1", "http://img/2", "http://img/3", "http://img/huge"};
  for (int i = 0; i < 5; ++i) {
    const std::string path = ImageCache::diskPath(urls[i]);
    ASSERT_TRUE(Files::writeAtomic(path, i == 4 ? std::string(7, 'h') : "img" + std::to_string(i)));
    std::filesystem::last_write_time(path, epoch + std::chrono::minutes(i));
  }
  ASSERT_TRUE(Files::writeAtomic(ImageCache::directory() + "/notes.txt", std::string(100, 'n')));
  ASSERT_TRUE(Files::ensureDir(ImageCache::directory() + "/" + md5Hex("a folder")));

  ImageCache cache(transport_, 0, ImageDiskLimits{.totalBytes = 10, .imageBytes = 6});
  EXPECT_EQ(cache.diskBytesUsed(), 8u);
  std::vector<std::string> got;
  auto newer = start(cache, urls[2], got);
  auto newest = start(cache, urls[3], got);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(got, (std::vector<std::string>{"img2", "img3"})) << "the newest two are kept";
  EXPECT_EQ(transport_->requestCount(), 0u);
  for (const auto& url : {urls[0], urls[1], urls[4]}) EXPECT_FALSE(Files::exists(ImageCache::diskPath(url))) << url;
  EXPECT_TRUE(Files::exists(ImageCache::directory() + "/notes.txt"));
}

// The pictures' folder is reached from the data folder at every use, never through a link: one that is a link, that
// another user owns or that others can write to is neither read nor written, also when it is swapped while the app
// runs. The picture still shows, from the network.
TEST_F(ImageCacheFakeTest, APictureFolderOthersCouldReachIsNeitherReadNorWritten) {
  const std::string url = "http://img/a", name = md5Hex(url);
  auto planted = [&](const std::string& folder) {
    ASSERT_TRUE(Files::ensureDir(folder));
    ASSERT_TRUE(Files::writeAtomic(folder + "/" + name, "planted"));
  };
  struct Case {
    const char* name;
    bool whileRunning;  // planted after a first load kept the picture
    std::function<void(const std::string& home, const std::string& away)> plant;
  };
  std::vector<Case> cases = {
      {"images a link", false,
       [&](const std::string& home, const std::string& away) {
         planted(away + "/pics");
         ASSERT_TRUE(Files::ensureDir(home + "/Caches"));
         std::filesystem::create_symlink(away + "/pics", home + "/Caches/images");
       }},
      {"Caches a link", false,
       [&](const std::string& home, const std::string& away) {
         planted(away + "/caches/images");
         std::filesystem::create_symlink(away + "/caches", home + "/Caches");
       }},
      {"Caches open to others", false,
       [&](const std::string& home, const std::string&) {
         ASSERT_TRUE(Files::ensureDir(home + "/Caches"));
         ASSERT_EQ(::chmod((home + "/Caches").c_str(), 0777), 0);
       }},
      {"images swapped for a link", true,
       [&](const std::string& home, const std::string& away) {
         std::filesystem::rename(home + "/Caches/images", away + "/pics");
         planted(away + "/pics");
         std::filesystem::create_symlink(away + "/pics", home + "/Caches/images");
       }},
  };
  // Readable by all and writable by its owner only: the owner alone refuses it.
  if (OtherUser::canGiveAway()) {
    cases.push_back({"Caches another user's", false, [&](const std::string& home, const std::string&) {
                       ASSERT_TRUE(Files::ensureDir(home + "/Caches"));
                       ASSERT_TRUE(OtherUser::giveAway(home + "/Caches", 0755));
                     }});
  } else {
    OtherUser::skipRow("Caches another user's");
  }
  using Names = std::vector<std::string>;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string home = home_ / c.name;
    TempDir away;
    ASSERT_TRUE(Files::ensureDir(home));
    Files::setRootForTesting(home);
    ImageCache cache(transport_, 0);
    std::vector<std::string> got;
    auto fetch = [&] {
      size_t before = transport_->requestCount();
      auto r = start(cache, url, got);
      if (transport_->requestCount() > before) transport_->respond(before, png("net"));
      RunLoop::main().runUntilIdle();
      return transport_->requestCount() > before;
    };
    if (c.whileRunning) {
      EXPECT_TRUE(fetch());
      EXPECT_FALSE(fetch()) << "kept while the folder was the user's";
    }
    c.plant(home, away.path());
    const auto awayBefore = filesUnder(away.path());
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(fetch()) << "nothing kept, nothing planted read";
      EXPECT_EQ(got.back(), "net");
    }
    EXPECT_EQ(filesUnder(away.path()), awayBefore);
    for (const auto& f : awayBefore) EXPECT_EQ(Files::read(away / f), "planted") << f;
    if (!std::filesystem::is_symlink(home + "/Caches")) {
      EXPECT_EQ(filesUnder(home + "/Caches"), Names{});
    }
  }
}

TEST(ImageDiskLimitsTest, TheTotalComesFromTheSettingInMegabytes) {
  struct Case {
    const char* setting;
    size_t totalBytes;
  };
  const Case kCases[] = {
      {"64", 64u << 20},
      {"1", 1u << 20},
      {"0", 0},
      // Anything that is not a whole number of megabytes keeps the default.
      {"", 64u << 20},
      {"-1", 64u << 20},
      {"1.5", 64u << 20},
      {"12MB", 64u << 20},
      {"99999999999999999999", 64u << 20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setting);
    Settings::shared().set("image_cache_megabytes", c.setting);
    auto limits = ImageDiskLimits::fromSettings();
    EXPECT_EQ(limits.totalBytes, c.totalBytes);
    EXPECT_EQ(limits.imageBytes, c.totalBytes / 8);
  }
  Settings::reload();
  EXPECT_EQ(ImageDiskLimits::fromSettings().totalBytes, 64u << 20) << "the shipped default";
}

TEST_F(ImageCacheFakeTest, ReleasedRequestsAndADestroyedCacheNeverCallBack) {
  std::vector<std::string> got;
  auto cache = std::make_unique<ImageCache>(transport_);
  auto pending = start(*cache, "http://img/slow.png", got);
  cache.reset();
  EXPECT_TRUE(transport_->released(0));
  pending.reset();

  ImageCache fresh(transport_);
  auto r = start(fresh, "http://img/slow.png", got);
  transport_->respond(1, png("pixels"));
  RunLoop::main().runUntilIdle();
  auto hit = start(fresh, "http://img/slow.png", got);
  hit.reset();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(got, (std::vector<std::string>{"pixels"})) << "a memory hit released before its turn is dropped";
}

}  // namespace
}  // namespace selvaro::testing
