#include "standin/MerchantNotify.h"

#include <httplib.h>

#include <exception>
#include <optional>

namespace selvaro {

MerchantAnswer postToNotifyUrl(const std::string& notifyUrl, const std::string& body, const std::string& contentType) {
  const bool web = notifyUrl.starts_with("http://") || notifyUrl.starts_with("https://");
  const size_t path = web ? notifyUrl.find('/', notifyUrl.find("://") + 3) : std::string::npos;
  if (path == std::string::npos) return {0, "", "no usable notify_url"};
  std::optional<httplib::Client> client;
  try {
    client.emplace(notifyUrl.substr(0, path));
  } catch (const std::exception&) {  // the library throws for a scheme it was built without
    return {0, "", "no usable notify_url"};
  }
  client->set_connection_timeout(2, 0);
  client->set_read_timeout(5, 0);
  client->set_write_timeout(5, 0);
  auto res = client->Post(notifyUrl.substr(path).c_str(), body, contentType.c_str());
  if (!res) return {0, "", "no answer (" + httplib::to_string(res.error()) + ")"};
  return {res->status, res->body, ""};
}

}  // namespace selvaro
