#pragma once
// Turns a WeChat Pay reply ("<xml><return_code>...</return_code>...</xml>") into a flat dictionary of its field
// elements, with an event-driven parse. CDATA counts as text; the root element is no field.

#include <map>
#include <string>
#include <string_view>

namespace selvaro {

class XMLHelper {
 public:
  // Parses bytes; a document that is not well-formed XML leaves the dictionary empty, so that nothing half-read
  // is taken for a reply.
  void startParse(std::string_view bytes);
  const std::map<std::string, std::string>& getDict() const { return dict_; }

 private:
  friend struct XMLHelperEvents;
  std::map<std::string, std::string> dict_;
  std::string currentText_;
  int depth_ = 0;
};

}  // namespace selvaro
