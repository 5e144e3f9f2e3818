#include "standin/WeChatEndpoints.h"

#include "crypto/Digest.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

// WeChat answers JSON as plain text.
void writeReply(httplib::Response& res, const Value& body) { res.set_content(toJsonText(body), "text/plain"); }

Value weChatError(int code, const std::string& message) { return {{"errcode", code}, {"errmsg", message}}; }

}  // namespace

void addWeChatEndpoints(StandinServer& server) {
  server.addRoute("GET", "/sns/oauth2/access_token", [&server](const httplib::Request& req, httplib::Response& res) {
    const std::string code = req.get_param_value("code");
    if (req.get_param_value("appid") != server.settings().get("wechat_app_id"))
      return writeReply(res, weChatError(40013, "invalid appid"));
    if (req.get_param_value("secret") != server.settings().get("wechat_app_secret"))
      return writeReply(res, weChatError(40125, "invalid appsecret"));
    if (req.get_param_value("grant_type") != "authorization_code")
      return writeReply(res, weChatError(40002, "invalid grant_type"));
    if (code.empty()) return writeReply(res, weChatError(41008, "missing code"));
    const StandinWeChatUser user = server.state().weChatUser(code);
    writeReply(res, {{"access_token", md5Hex("access:" + code)},
                     {"expires_in", 7200},
                     {"refresh_token", md5Hex("refresh:" + code)},
                     {"openid", user.openid},
                     {"scope", "snsapi_userinfo"},
                     {"unionid", user.unionid}});
  });
}

}  // namespace selvaro
