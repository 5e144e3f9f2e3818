#include "app/models/SLRandomNumObj.h"

namespace selvaro {

const LLObjClass& SLRandomNumObj::objClass() {
  static const LLObjClass cls = LLObjClass::of<SLRandomNumObj>(
      "SLRandomNumObj", {{"err_code", &SLRandomNumObj::err_code}, {"err_msg", &SLRandomNumObj::err_msg}});
  return cls;
}

}  // namespace selvaro
