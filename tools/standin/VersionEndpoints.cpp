#include "standin/VersionEndpoints.h"

#include "crypto/Digest.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

void writeJson(httplib::Response& res, const Value& body, int status = 200) {
  res.status = status;
  res.set_content(toJsonText(body), kJsonType);
}

Value operationsError(int code, const std::string& message) { return {{"err_code", code}, {"err_msg", message}}; }

// The operations API signs only its four common fields, in key order, after the app secret.
std::string operationsSign(const StandinServer& server, const Value& body) {
  std::string text = server.settings().get("ops_app_secret");
  for (const char* key : {"AppKey", "ExecutorID", "TimeStamp", "Version"}) text += key + getString(body, key);
  return md5HexUpper(text);
}

const Value& versionInfo(const StandinServer& server) {
  static const Value kEmpty = Value::object();
  const Value* version = getMember(server.data(), "version");
  return version && version->is_object() ? *version : kEmpty;
}

std::string updateText(const StandinServer& server, StandinUpdate update) {
  const Value* contents = getMember(versionInfo(server), "contents");
  return contents ? getString(*contents, standinUpdateName(update)) : "";
}

}  // namespace

void addVersionEndpoints(StandinServer& server) {
  server.addRoute("POST", "/api/appversion/validate", [&server](const httplib::Request& req, httplib::Response& res) {
    auto body = parseJson(req.body);
    if (!body || !body->is_object()) return writeJson(res, operationsError(1000, "参数丢失"));
    if (getString(*body, "AppKey") != server.settings().get("ops_app_key"))
      return writeJson(res, operationsError(1002, "AppKey无效"));
    const std::string sign = getString(*body, "sign");
    if (sign.empty() || sign != operationsSign(server, *body)) return writeJson(res, operationsError(1001, "签名错误"));
    const StandinUpdate update = server.state().update();
    const bool offered = update != StandinUpdate::kNone;
    writeJson(res, {{"err_code", 0},
                    {"err_msg", ""},
                    {"body",
                     {{"needUpdate", offered ? 1 : 0},
                      {"model",
                       {{"contents", offered ? updateText(server, update) : ""},
                        {"isForced", update == StandinUpdate::kForced ? 1 : 0}}}}}});
  });

  // The start screen reads this reply at its top level: no envelope.
  server.addRoute("POST", "/api/version_ios", [&server](const httplib::Request&, httplib::Response& res) {
    const Value& info = versionInfo(server);
    const StandinUpdate update = server.state().update();
    const bool offered = update != StandinUpdate::kNone;
    Value reply = {{"enforce", update == StandinUpdate::kForced ? "true" : "false"},
                   {"version", getString(info, offered ? "latest" : "current")},
                   {"url", getString(info, "url")}};
    // An absent "fortest" is meaningful to the client, so the data file may leave it out.
    if (const Value* fortest = getMember(info, "fortest")) reply["fortest"] = *fortest;
    res.set_content(toJsonText(reply), "text/html; charset=utf-8");
  });

  // Under StandinServer::kControlPrefix: the server lets only a program on this machine through.
  auto control = [&server](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "POST") {
      auto update = parseStandinUpdate(req.get_param_value("mode"));
      if (!update) return writeJson(res, {{"error", "mode must be none, optional or forced"}}, 400);
      server.state().setUpdate(*update);
      server.log("version checks now offer: " + standinUpdateName(*update) + " update");
    }
    writeJson(res, {{"update", standinUpdateName(server.state().update())}});
  };
  server.addRoute("GET", "/_standin/update", control);
  server.addRoute("POST", "/_standin/update", control);
}

}  // namespace selvaro
