// The signed request layer as a person or the server sees it: the request on the wire, and for every kind of
// reply what is shown (HUDs, toasts) and posted, over the fake transport and over a real loopback connection.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/api/SLbaseService.h"
#include "app/util/Selvaro.h"
#include "crypto/Digest.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "support/AppHarness.h"
#include "support/net/LoopbackServer.h"

namespace selvaro {
namespace {

// Records what the base hands to its hooks, leaving the HUDs as the base left them; the failure hook still
// shows the base's message.
class RecordingService : public SLbaseService {
 public:
  void processResponseObject(const Value& payload) override { payloads.push_back(payload); }
  void processResponseObjectFailed(const ServiceError& error) override {
    failures.push_back(error);
    SLbaseService::processResponseObjectFailed(error);
  }
  void onResponseDownloadingPicSuccess(const std::string& bytes) override { downloads.push_back(bytes); }
  std::vector<Value> payloads;
  std::vector<ServiceError> failures;
  std::vector<std::string> downloads;
};

const std::vector<std::string> kNames = {"login_view_occur", "NOTIFICATION_FAILED"};

TEST(ServiceBaseRequest, SignsAndPostsTheFormToTheUserApi) {
  AppHarness app;
  Settings::shared().set("user_api_base", "http://api.test:8610");
  auto service = std::make_shared<RecordingService>();
  Params params{{"username", "u1"}, {"token", "token1"}, {"id", "10"}, {"signature", ""}};
  service->postAPII("/order/detail", {"9", "10", "Abc", "token1"}, params);

  ASSERT_EQ(app.fake().requestCount(), 1u);
  HttpRequest sent = app.fake().lastRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "http://api.test:8610/order/detail");
  EXPECT_EQ(sent.timeoutSeconds, 60.0);
  // The caller's empty signature is replaced by the digest of the sorted, joined array.
  FormFields expected{{"id", "10"}, {"signature", md5Hex("109Abctoken1")}, {"token", "token1"}, {"username", "u1"}};
  EXPECT_EQ(app.fake().lastForm(), expected);
  EXPECT_EQ(params.at("signature"), "") << "the caller's dictionary stays unchanged";
}

TEST(ServiceBaseRequest, ALongLivedServiceLetsGoOfAnsweredRequestsAndKeepsWaitingOnes) {
  AppHarness app;
  auto service = std::make_shared<RecordingService>();
  service->postAPII("/order/olist", {"x"}, {});  // never answered
  constexpr size_t kAnswered = 200;
  for (size_t i = 1; i <= kAnswered; ++i) {
    service->postAPII("/order/detail", {"x"}, {});
    app.fake().respond(i, HttpResponse{200, "text/html", R"({"err_code":"0","err_msg":"","data":{}})", ""});
    app.runUntilIdle();
  }
  EXPECT_EQ(service->payloads.size(), kAnswered);
  EXPECT_FALSE(app.fake().released(0)) << "a request still waiting keeps its handle, so its reply still comes";
  size_t released = 0;
  for (size_t i = 1; i <= kAnswered; ++i) released += app.fake().released(i);
  // Let go in batches as the list doubles: all but the latest few.
  EXPECT_GE(released, kAnswered - 32);
  app.fake().respond(0, HttpResponse{200, "text/html", R"({"err_code":"0","err_msg":"","data":{"late":1}})", ""});
  app.runUntilIdle();
  ASSERT_EQ(service->payloads.size(), kAnswered + 1);
  EXPECT_EQ(service->payloads.back().value("late", 0), 1);
}

TEST(ServiceBaseRequest, UploadSendsExactlyFourPartsInOrder) {
  AppHarness app;
  std::string image = app.home() + "/avatar.png";
  ASSERT_TRUE(Files::writeAtomic(image, std::string("\x89PNG\r\n\x1a\nbytes", 13)));
  auto service = std::make_shared<RecordingService>();
  Params params{{"username", "u1"}, {"token", "t1"}, {"extra", "not sent"}};
  service->updatePicAndGetUrl(image, "http://api.test/upload/done", params, {"u1", "t1", "n1"});

  HttpRequest sent = app.fake().lastRequest();
  EXPECT_EQ(sent.url, "http://api.test/upload/done");
  ASSERT_EQ(sent.parts.size(), 4u);
  EXPECT_EQ(sent.parts[0].name, "avatar");
  EXPECT_EQ(sent.parts[0].fileName, "avatar.png");
  EXPECT_EQ(sent.parts[0].contentType, "image/png/jpg");
  EXPECT_EQ(sent.parts[0].data.size(), 13u);
  EXPECT_EQ(sent.parts[1].name, "username");
  EXPECT_EQ(sent.parts[1].data, "u1");
  EXPECT_EQ(sent.parts[2].name, "signature");
  EXPECT_EQ(sent.parts[2].data, md5Hex("n1t1u1"));
  EXPECT_EQ(sent.parts[3].name, "token");
  EXPECT_EQ(sent.parts[3].data, "t1");
}

TEST(ServiceBaseRequest, ReleasedDelegateAndServiceLifetime) {
  AppHarness app;
  std::weak_ptr<RecordingService> weak;
  {
    auto service = std::make_shared<RecordingService>();
    weak = service;
    service->postAPII("/city/theme", {"a"}, {});
  }
  // The pending request keeps the service alive until its reply has been handled.
  ASSERT_FALSE(weak.expired());
  app.fake().respondJson(R"({"err_code":"0","data":{"k":1}})");
  app.runUntilIdle();
  EXPECT_TRUE(weak.expired());
}

// One reply of the server, and what the user and the app see of it.
struct ReplyCase {
  const char* name;
  int status;
  const char* contentType;
  std::string body;
  enum Outcome { Payload, Failure, ErrorReply, Expired } outcome;
  Value payload;                       // Payload
  std::vector<std::string> hudsAfter;  // right after the reply, before any timer
  std::vector<std::string> posted;     // "name" or "name:object"
};

std::vector<ReplyCase> replyCases() {
  const std::string json = "application/json";
  return {
      {"object data", 200, "application/json", R"({"err_code":"0","err_msg":"","data":{"a":"1","n":2}})",
       ReplyCase::Payload, Value::parse(R"({"a":"1","n":2})"), {"spinner:加载中..."}, {}},
      {"number data", 200, "text/html", R"({"err_code":"0","data":0})", ReplyCase::Payload, 0,
       {"spinner:加载中..."}, {}},
      {"boolean data", 200, "text/plain", R"({"err_code":"0","data":true})", ReplyCase::Payload, true,
       {"spinner:加载中..."}, {}},
      {"null data", 200, "text/html; charset=utf-8", R"({"err_code":"0","data":null})", ReplyCase::Payload, nullptr,
       {"spinner:加载中..."}, {}},
      {"missing data", 200, "application/json", R"({"err_code":"0"})", ReplyCase::Payload, nullptr,
       {"spinner:加载中..."}, {}},
      {"numeric code 0", 200, "Application/JSON;charset=UTF-8", R"({"err_code":0,"data":[1,"x"]})",
       ReplyCase::Payload, Value::parse(R"([1,"x"])"), {"spinner:加载中..."}, {}},
      {"session expired", 200, "text/html", R"({"err_code":"102","err_msg":"请重新登录","data":null})",
       ReplyCase::Expired, nullptr, {"spinner:加载中...", "toast:请重新登录"}, {"login_view_occur"}},
      {"numeric code 102", 200, "text/html", R"({"err_code":102,"err_msg":"过期"})", ReplyCase::Expired, nullptr,
       {"spinner:加载中...", "toast:过期"}, {"login_view_occur"}},
      {"server error", 200, "text/html", R"({"err_code":"5","err_msg":"库存不足"})", ReplyCase::ErrorReply, nullptr,
       {"toast:库存不足"}, {"NOTIFICATION_FAILED:库存不足"}},
      {"suppressed 参数丢失", 200, "text/html", R"({"err_code":"1","err_msg":"参数丢失"})", ReplyCase::ErrorReply,
       nullptr, {}, {"NOTIFICATION_FAILED:参数丢失"}},
      {"suppressed 参数不完整", 200, "text/html", R"({"err_code":"1","err_msg":"参数不完整"})",
       ReplyCase::ErrorReply, nullptr, {}, {"NOTIFICATION_FAILED:参数不完整"}},
      {"suppressed 非法", 200, "text/html", R"({"err_code":"1","err_msg":"请求非法!"})", ReplyCase::ErrorReply,
       nullptr, {}, {"NOTIFICATION_FAILED:请求非法!"}},
      {"error without message", 200, "text/html", R"({"err_code":"7"})", ReplyCase::ErrorReply, nullptr, {},
       {"NOTIFICATION_FAILED"}},
      {"message without a code", 200, "text/html", R"({"err_msg":"x","data":{}})", ReplyCase::ErrorReply, nullptr,
       {"toast:x"}, {"NOTIFICATION_FAILED:x"}},
      {"null code", 200, "text/html", R"({"err_code":null,"err_msg":"x"})", ReplyCase::ErrorReply, nullptr,
       {"toast:x"}, {"NOTIFICATION_FAILED:x"}},
      {"suppressed message without a code", 200, "text/html", R"({"err_msg":"参数丢失"})", ReplyCase::ErrorReply,
       nullptr, {}, {"NOTIFICATION_FAILED:参数丢失"}},
      {"top-level array", 200, "text/html", R"([1,2])", ReplyCase::ErrorReply, nullptr, {}, {"NOTIFICATION_FAILED"}},
      {"empty body", 200, "text/html", "", ReplyCase::ErrorReply, nullptr, {}, {"NOTIFICATION_FAILED"}},
      {"single space body", 200, "text/plain", " ", ReplyCase::ErrorReply, nullptr, {}, {"NOTIFICATION_FAILED"}},
      {"newline body", 200, "text/plain", "\n", ReplyCase::Failure, nullptr, {"toast:请求错误,请检查您的网络!"}, {}},
      {"two spaces body", 200, "text/html", "  ", ReplyCase::Failure, nullptr, {"toast:请求错误,请检查您的网络!"}, {}},
      {"data nested three hundred thousand deep", 200, "application/json",
       R"({"err_code":"0","data":)" + std::string(300000, '[') + std::string(300000, ']') + "}", ReplyCase::Failure,
       nullptr, {"toast:请求错误,请检查您的网络!"}, {}},
      {"invalid JSON", 200, "application/json", "{\"err_code\":", ReplyCase::Failure, nullptr,
       {"toast:请求错误,请检查您的网络!"}, {}},
      {"XML content type", 200, "text/xml", R"({"err_code":"0","data":1})", ReplyCase::Failure, nullptr,
       {"toast:请求错误,请检查您的网络!"}, {}},
      {"javascript refused for a form post", 200, "text/javascript", R"({"err_code":"0"})", ReplyCase::Failure,
       nullptr, {"toast:请求错误,请检查您的网络!"}, {}},
      {"server status 500", 500, "application/json", R"({"err_code":"0","data":1})", ReplyCase::Failure, nullptr,
       {"toast:请求错误,请检查您的网络!"}, {}},
      {"not found", 404, "text/html", "<html></html>", ReplyCase::Failure, nullptr,
       {"toast:请求错误,请检查您的网络!"}, {}},
  };
}

std::vector<std::string> postedTexts(const NotificationRecorder& recorder) {
  std::vector<std::string> out;
  for (const auto& e : recorder.entries()) out.push_back(e.hasObject ? e.name + ":" + e.text : e.name);
  return out;
}

void checkOutcome(AppHarness& app, const ReplyCase& c, const RecordingService& service,
                  const NotificationRecorder& recorder) {
  EXPECT_EQ(app.huds(), c.hudsAfter);
  EXPECT_EQ(postedTexts(recorder), c.posted);
  if (c.outcome == ReplyCase::Payload) {
    ASSERT_EQ(service.payloads.size(), 1u);
    EXPECT_EQ(service.payloads[0], c.payload);
  } else {
    EXPECT_TRUE(service.payloads.empty());
  }
  EXPECT_EQ(service.failures.size(), c.outcome == ReplyCase::Failure ? 1u : 0u);
  // Every toast hides itself, and a failure takes the rest of the HUDs with it 1.5 s later.
  app.advance(1.6);
  for (const auto& hud : app.huds()) {
    EXPECT_EQ(hud.rfind("toast:", 0), std::string::npos) << hud;
  }
  if (c.outcome == ReplyCase::Failure) {
    EXPECT_TRUE(app.huds().empty());
  }
}

TEST(ServiceBaseReply, EveryReplyKindOverTheFakeTransport) {
  for (const auto& c : replyCases()) {
    SCOPED_TRACE(c.name);
    AppHarness app;
    NotificationRecorder recorder(kNames);
    auto service = std::make_shared<RecordingService>();
    Selvaro::sharedInstance().showUIPromptMessage("加载中...", true);
    service->postAPII("/service/plist", {"x"}, {{"page", "1"}});
    HttpResponse response;
    response.status = c.status;
    response.contentType = c.contentType;
    response.body = c.body;
    app.fake().respond(response);
    app.runUntilIdle();
    checkOutcome(app, c, *service, recorder);
  }
}

TEST(ServiceBaseReply, EveryReplyKindOverALoopbackConnection) {
  LoopbackServer server;
  for (const auto& c : replyCases()) {
    SCOPED_TRACE(c.name);
    AppHarness app(AppHarness::Transport::Curl);
    Settings::shared().set("user_api_base", server.url());
    server.reply("/service/plist", c.status, c.contentType, c.body);
    NotificationRecorder recorder(kNames);
    auto service = std::make_shared<RecordingService>();
    Selvaro::sharedInstance().showUIPromptMessage("加载中...", true);
    service->postAPII("/service/plist", {"1", "salt"}, {{"page", "1"}});
    ASSERT_TRUE(app.runUntil([&] {
      return !service->payloads.empty() || !service->failures.empty() || !recorder.entries().empty();
    }));
    EXPECT_EQ(server.lastRequest().field("signature"), md5Hex("1salt"));
    checkOutcome(app, c, *service, recorder);
  }
}

TEST(ServiceBaseReply, DeadOrSlowServerAndOversizedReplyShowTheNetworkMessage) {
  LoopbackServer server;
  server.post("/slow", [](const RecordedRequest&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    res.set_content(R"({"err_code":"0"})", "application/json");
  });
  server.reply("/huge", 200, "application/json", std::string(kMaxReplyBytes + 1024, ' '));

  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {{"never answers in time", server.url()},
                        {"nobody listening", "http://127.0.0.1:1"},
                        {"reply above the cap", server.url()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness app(AppHarness::Transport::Curl);
    Settings::shared().set("user_api_base", c.url);
    Settings::shared().set("http_timeout_seconds", "1");
    auto service = std::make_shared<RecordingService>();
    service->postAPII(std::string(c.name) == "reply above the cap" ? "/huge" : "/slow", {"x"}, {});
    ASSERT_TRUE(app.runUntil([&] { return !service->failures.empty(); }, 20));
    EXPECT_TRUE(service->payloads.empty());
    EXPECT_EQ(app.huds(), std::vector<std::string>{"toast:请求错误,请检查您的网络!"});
  }
}

TEST(ServiceBaseOther, GetPassesTheWholeReplyAndDownloadPassesBytes) {
  AppHarness app;
  auto service = std::make_shared<RecordingService>();
  Selvaro::sharedInstance().showUIPromptMessage("登录中...", true);
  service->getAPI("http://oauth.test/sns/oauth2/access_token?code=1");
  EXPECT_EQ(app.fake().lastRequest().method, "GET");
  app.fake().respondJson(200, "text/plain", R"({"unionid":"u-1","err_code":"5"})");
  app.runUntilIdle();
  ASSERT_EQ(service->payloads.size(), 1u);
  EXPECT_EQ(service->payloads[0]["unionid"], "u-1");
  EXPECT_TRUE(app.huds().empty());

  service->downLoadingPic("http://img.test/a.png");
  app.fake().respondJson(200, "image/png", "\x89PNG");
  service->downLoadingPic("http://img.test/b.png");
  app.fake().respondJson(404, "text/html", "missing");
  app.runUntilIdle();
  EXPECT_EQ(service->downloads, std::vector<std::string>{"\x89PNG"});
  EXPECT_TRUE(service->failures.empty()) << "a failed download has no callback and no message";
  EXPECT_TRUE(app.huds().empty());
}

TEST(ServiceBaseOther, UploadReplyRules) {
  struct Case {
    const char* name;
    std::string contentType;
    std::string body;
    bool processed;
    std::vector<std::string> huds;
    std::vector<std::string> posted;
  };
  const Case cases[] = {
      {"success passes the whole reply", "text/javascript", R"({"err_code":"0","data":{"url":"a"}})", true, {}, {}},
      {"expired", "text/json", R"({"err_code":"102","err_msg":"过期"})", false, {"toast:过期"}, {"login_view_occur"}},
      {"error shown, nothing posted", "application/json", R"({"err_code":"3","err_msg":"格式错误"})", false,
       {"toast:格式错误"}, {}},
      {"only 参数丢失 suppressed", "application/json", R"({"err_code":"3","err_msg":"参数丢失"})", false, {}, {}},
      {"非法 still shown", "application/json", R"({"err_code":"3","err_msg":"非法"})", false, {"toast:非法"}, {}},
      {"message without a code", "text/html", R"({"err_msg":"图片太大"})", false, {"toast:图片太大"}, {}},
      {"nested past the limit", "application/json",
       R"({"err_code":"0","data":)" + std::string(300000, '[') + std::string(300000, ']') + "}", false,
       {"toast:请求错误,请检查您的网络!"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness app;
    NotificationRecorder recorder(kNames);
    auto service = std::make_shared<RecordingService>();
    Selvaro::sharedInstance().showUIPromptMessage("上传中...", true);
    service->updatePicAndGetUrl(app.home() + "/missing.png", "http://api.test/upload/done", {}, {"a"});
    app.fake().respondJson(200, c.contentType, c.body);
    app.runUntilIdle();
    EXPECT_EQ(app.huds(), c.huds);
    EXPECT_EQ(postedTexts(recorder), c.posted);
    ASSERT_EQ(service->payloads.size(), c.processed ? 1u : 0u);
    if (c.processed) {
      EXPECT_EQ(service->payloads[0]["data"]["url"], "a");
    }
  }
}

}  // namespace
}  // namespace selvaro
