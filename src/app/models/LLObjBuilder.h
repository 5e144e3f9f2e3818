#pragma once
// Builds the plain reply objects of the services (login, SMS-code and cancel results) from a reply payload:
// a dictionary fills the text properties of a new object of the named class, an array gives one object per
// element, anything else is handed back as it is.

#include <string>
#include <string_view>

#include "app/api/ServiceResult.h"
#include "app/models/LLObjClass.h"
#include "platform/foundation/Value.h"

namespace selvaro {

class LLObjBuilder {
 public:
  // The text a JSON null gives a text property: non-empty, so that it differs from a missing key and from "".
  static constexpr const char* kNullText = "<null>";

  // Dictionary: Kind::Object, each own property set from the key of its name (a text as is, a number as decimal
  // text, null as kNullText, a dictionary as ""; an array or a missing key leaves it unset); a null object when
  // no class of that name is known. Array: Kind::Objects, elements built in order, an element that is not a
  // dictionary kept as a ReplyValue. Anything else: Kind::Payload with the value itself. Never throws.
  static ServiceResult buildObjWithData(const Value& data, std::string_view className);

  // Adds a plain class to the ones known by name (SLLoginObj, SLRandomNumObj and SLCancelOrderObj are built in).
  static void registerClass(LLObjClass cls);
};

}  // namespace selvaro
