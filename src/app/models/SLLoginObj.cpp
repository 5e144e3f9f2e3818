#include "app/models/SLLoginObj.h"

namespace selvaro {

const LLObjClass& SLLoginObj::objClass() {
  static const LLObjClass cls = LLObjClass::of<SLLoginObj>("SLLoginObj", {{"avatar", &SLLoginObj::avatar},
                                                                          {"nonce", &SLLoginObj::nonce},
                                                                          {"token", &SLLoginObj::token},
                                                                          {"username", &SLLoginObj::username},
                                                                          {"rongtoken", &SLLoginObj::rongtoken}});
  return cls;
}

}  // namespace selvaro
