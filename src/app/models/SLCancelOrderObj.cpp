#include "app/models/SLCancelOrderObj.h"

namespace selvaro {

const LLObjClass& SLCancelOrderObj::objClass() {
  static const LLObjClass cls =
      LLObjClass::of<SLCancelOrderObj>("SLCancelOrderObj", {{"backFlag", &SLCancelOrderObj::backFlag}});
  return cls;
}

}  // namespace selvaro
